-- The title screen's new-game and load-game pages and its Memory Card
-- dialogues: each says what is wrong and what the player can do.

local g = helptext.generic

g.mnu_slot_1 = { text = "Slot 1" }
g.mnu_slot_2 = { text = "Slot 2" }
g.mnu_slot_3 = { text = "Slot 3" }
g.mnu_unused = { text = "Unused" }
g.mnu_create_new_savefile = { text = "Make a save file" }
g.mnu_manage_mc = { text = "Manage Memory Card" }
g.mnu_no_load = { text = "Play without loading" }

g.checking_card = { text = "Checking the Memory Card in Slot A. Do not remove it." }
g.newgame_waited = { text = "Checking the Memory Card in Slot A. Do not remove it." }
g.loading_complete = { text = "The game has been loaded." }
g.new_game_query = { text = "There is no save file for this game on the Memory Card in Slot A. Make one?" }
g.no_cards = { text = "There is no Memory Card in Slot A. Insert one and choose Retry, or go on without saving." }
g.no_cards_for_loading = { text = "There is no Memory Card in Slot A, so no game can be loaded. Insert the card with your saved game and choose Retry." }
g.frontend_no_space = { text = "The Memory Card in Slot A is full: a save file needs %d free blocks. Make room (Manage Memory Card), use another card, or play without saving." }
g.format_card = { text = "The Memory Card in Slot A is damaged or not formatted. Format it (this erases it), use another card, or go on without it." }
g.strange_device = { text = "The device in Slot A is not a Memory Card. Insert one and choose Retry, or go on without it." }
g.wrong_language = { text = "The Memory Card in Slot A was formatted for another region. Format it (this erases it), or use another card." }
g.broken_card = { text = "The Memory Card in Slot A could not be read or written. Push it in fully and choose Retry, or go on without saving." }
g.broken_card_load = { text = "The Memory Card in Slot A could not be read. Push it in fully and choose Retry, or play without loading." }
g.bad_savegame = { text = "The save file on the Memory Card in Slot A could not be read. Choose Retry, or delete it to make a new one." }
g.corrupt_file = { text = "The save file on the Memory Card in Slot A is damaged. Delete it to make a new one, or choose Retry." }
g.failed_making_savefile = { text = "The game could not be saved to the Memory Card in Slot A. Keep the card in and choose Retry." }
g.overwrite_failed = { text = "The game could not be saved over the slot. Keep the Memory Card in Slot A and choose Retry." }
g.failed_loading_savefile = { text = "The saved game could not be loaded. Keep the Memory Card in Slot A and choose Retry." }
g.failed_formatting_card = { text = "The Memory Card in Slot A could not be formatted. Choose Retry, insert another card, or go on without saving." }
g.delete_failed = { text = "The save file could not be deleted. Choose Retry, or go on without saving." }
g.mc_changed = { text = "The Memory Card in Slot A was changed. Choose OK and start again." }
g.no_save_data_to_load = { text = "There is no saved game on the Memory Card in Slot A. Choose OK and start a new game." }
g.cant_load_empty_slot = { text = "This slot holds no saved game. Choose OK, then load a slot that holds one." }
g.warn_no_empty_slots = { text = "All three slots hold saved games. Choose OK, then pick the slot the new game may replace." }
g.no_save_file = { text = "There is no save file on the Memory Card in Slot A." }
