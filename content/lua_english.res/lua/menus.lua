-- The game menus' texts (the pause menu, its quit question, the bonus and
-- world-map menus) and the levels they start. Loaded by init.lua once
-- helptext.generic and levels exist; a "gc_" entry would replace any of them.
local g = helptext.generic

g.pausemenu_label = { text = "Paused" }
g.pausemenu_1 = { text = "Resume game" }
g.pausemenu_2 = { text = "Collected files" }
g.pausemenu_3 = { text = "Mission" }
g.pausemenu_4 = { text = "Options" }
g.pausemenu_5 = { text = "Quit game" }
g.pausemenu_6 = { text = "Music volume" }
g.pausemenu_7 = { text = "Sound volume" }
g.pausemenu_8 = { text = "Pad rumble" }
g.mnu_areyousure1 = { text = "Are you sure you" }
g.mnu_areyousure2 = { text = "want to quit?" }
g.mnu_areyousure3 = { text = "Unsaved progress" }
g.mnu_areyousure4 = { text = "will be lost." }

g.mnu_bonus1 = { text = "The house at dusk" }
g.mnu_bonus2 = { text = "The dining room" }
g.mnu_bonus3 = { text = "The great kitchen" }
g.mnu_bonus4 = { text = "The library" }
g.mnu_bonus5 = { text = "The front room" }
g.mnu_bonus6 = { text = "The attic" }
g.mnu_bonus7 = { text = "The cellar" }
g.mnu_bonus8 = { text = "The town" }
g.mnu_bonus9 = { text = "The caves" }
g.mnu_bonuslock = { text = "Find the present to see this movie." }
g.mnu_wm1 = { text = "The dining room" }
g.mnu_wm2 = { text = "The library" }
g.mnu_wm3 = { text = "The front room" }
g.mnu_wm4 = { text = "The town" }
g.mnu_wm5 = { text = "The caves" }
g.mnu_levellock = { text = "Finish this part of the story first." }

-- Quitting from the pause menu: the splash, then the title menu.
levels["loc/levels/english/splash_screen"] = {
    levelType = LevelType.SplashLevel,
    splash = "levels/boot/splash.tif",
    defaultMusicTheme = "calm",
    minTime = 1,
    timeOut = 3,
    nextLevel = "levels/boot/menu",
}
