-- The texts of the page menus: titles by their key, button and prompt
-- labels under "mnu_" (a "gc_" entry of either would take their place).
-- Loaded by init.lua once helptext.generic exists.
local g = helptext.generic

g.save_query = { text = "Save your progress?" }
g.saving_wait = { text = "Saving. Do not touch the Memory Card in Slot A or the POWER Button." }
g.save_finished = { text = "Your game has been saved." }
g.new_game_query_probably_bad = { text = "The save file cannot be used. Save anyway?" }
g.new_game_query = { text = "Make a new save file on the Memory Card in Slot A?" }
g.failed_making_savefile = { text = "The save file could not be written." }
g.no_space = { text = "There is not enough room on the Memory Card in Slot A. Saving needs %d free blocks." }
g.no_cards = { text = "There is no Memory Card in Slot A." }
g.format_card = { text = "The Memory Card in Slot A is damaged or not formatted." }
g.will_delete_query = { text = "Formatting erases everything on the Memory Card in Slot A. Format it?" }
g.bad_savegame = { text = "The save file on the Memory Card in Slot A is damaged." }
g.strange_device = { text = "The device in Slot A is not a Memory Card." }
g.wrong_language = { text = "The Memory Card in Slot A is formatted for another region." }
g.broken_card = { text = "The Memory Card in Slot A could not be read or written." }
g.failed_formatting_card = { text = "The Memory Card in Slot A could not be formatted." }
g.formatting_wait = { text = "Formatting. Do not touch the Memory Card in Slot A or the POWER Button." }
g.format_finished = { text = "The Memory Card in Slot A has been formatted." }
g.card_changed = { text = "The Memory Card in Slot A holds another save of this game. Save over it anyway?" }
g.no_save_verify = { text = "Go on without saving?" }
g.deleting_wait = { text = "Deleting the save file." }
g.deleting_finished = { text = "The save file has been deleted." }
g.delete_failed = { text = "The save file could not be deleted." }
g.checking_card = { text = "Checking the Memory Card in Slot A." }
g.mc_changed = { text = "The Memory Card in Slot A was changed." }
g.overwrite_query = { text = "Save over the game in this slot?" }
g.overwriting = { text = "Saving. Do not touch the Memory Card in Slot A or the POWER Button." }
g.overwrite_finished = { text = "Your game has been saved." }
g.will_delete_file_query = { text = "Delete the damaged save file?" }
g.overwrite_failed = { text = "The game could not be saved." }
g.mnu_yes = { text = "Yes" }
g.mnu_no = { text = "No" }
g.mnu_no_save = { text = "Continue without saving" }
g.mnu_retry = { text = "Retry" }
g.mnu_format = { text = "Format" }
g.mnu_delete = { text = "Delete" }
g.mnu_ok = { text = "OK" }
g.mnu_back = { text = "Back" }
g.mnu_new_game = { text = "New game" }
g.loading_wait = { text = "Loading. Do not touch the Memory Card in Slot A or the POWER Button." }
g.choose_load_slot = { text = "Choose a game to load." }
g.choose_new_slot = { text = "Choose a slot for the new game." }
g.mnu_empty_slot = { text = "Empty" }
g.mnu_saved_game = { text = "Saved game" }
g.no_savegame = { text = "There is no saved game on the Memory Card in Slot A." }
g.new_game_overwrite = { text = "Start a new game in this slot? The game saved in it will be lost." }
g.failed_loading = { text = "The saved game could not be loaded." }
g.mnu_no_load = { text = "Back" }
-- The title screen: its buttons, the extras and the options page.
g.game_title = { text = "Quovel Tandrel's Dolorama" }
g.mnu_newgame = { text = "New game" }
g.mnu_loadgame = { text = "Load game" }
g.mnu_options = { text = "Options" }
g.mnu_extra = { text = "Extras" }
g.mnu_eloadgame = { text = "Load a game" }
g.mnu_bonus = { text = "Bonus" }
g.mnu_worldmap = { text = "World map" }
g.mnu_credits = { text = "Credits" }
-- The credits, a line at a time over their movie: the parts of the game
-- and of its engine, by the names they go by here.
local credits = {
    "Quovel Tandrel's Dolorama<br>made with the Tandrel engine",
    "Core and memory: bent<br>Resources: twig<br>Rendering: rancid",
    "World, scripts and sound: mud<br>The console's libraries: the platform layer",
    "Critters, cameras, inventions and the front end: the game",
    "The sample disc: its importers and the resource writer<br><br>Thank you for playing",
}
for i, line in ipairs(credits) do
    g["credits_" .. i] = { text = line, justification = 2,
        textPos = { left = 0.1, right = 0.9, top = 0.4, bottom = 0.7 } }
end
g.mnu_musicvolume = { text = "Music" }
g.mnu_soundvolume = { text = "Sound" }
g.mnu_default = { text = "Default" }
g.mnu_music = { text = "Music" }
g.mnu_rumble = { text = "Rumble" }
g.mnu_select = { text = "Select" }
g.mnu_confirm = { text = "Confirm" }
g.mnu_cancel = { text = "Cancel" }
g.mnu_off = { text = "Off" }
g.mnu_on = { text = "On" }

-- The options page's defaults (slider positions 0 silence to 3 high) and
-- the volumes in dB of positions 1 to 3; the strength of the rumble test.
settings = {
    defaultMusic = 3, defaultSound = 3, defaultRumble = 1,
    musicLow = -10, musicMed = -5, musicHi = 0,
    soundLow = -10, soundMed = -5, soundHi = 0,
    rumbleHi = 1.0,
}

-- Where the back and select prompts sit on the pages (screen pixels from
-- the centre, y up).
uiSettings = {
    backRightPosX = 125, backRightPosY = -190,
    selectLeftPosX = 125, selectLeftPosY = -140,
}
