-- Run once when the game starts: the buttons, the levels and the game's
-- tuning.

FULL_HEALTH = 100

-- A is the one button that moves on from every screen; Start skips.
gameController = {
    jump = buttons.A,
    cancelCutScene = buttons.A,
    attack = buttons.B,
    action = buttons.Y,
    switchPlayers = buttons.X,
    pause = buttons.Start,
    menu = buttons.Z,
    accept = buttons.A,
    cancel = buttons.B,
    cheat = buttons.UNMAPPED,
    freeCamActivate = buttons.UNMAPPED,
}

-- The boot chain: hardware check, title card, intro movie, splash, and
-- round again.
levels = {
    startLevel = "levels/boot/hwcheck",

    ["levels/boot/hwcheck"] = {
        levelType = LevelType.HardwareCheckLevel,
        nextLevel = "levels/boot/title",
    },
    ["levels/boot/title"] = {
        levelType = LevelType.TextLevel,
        helpText = "boot_title",
        defaultMusicTheme = "calm",
        nextLevel = "levels/boot/intro",
    },
    ["levels/boot/intro"] = {
        levelType = LevelType.MovieLevel,
        movie = "loc/movies/english/intro",
        nextLevel = "levels/boot/splash",
        skipLevel = "levels/boot/splash",
    },
    ["levels/boot/splash"] = {
        levelType = LevelType.SplashLevel,
        splash = "levels/boot/splash.tif",
        defaultMusicTheme = "calm",
        minTime = 1,
        timeOut = 8,
        nextLevel = "levels/boot/hwcheck",
    },
}

-- Help texts by key; each level's strings join them when it loads.
local levelStrings = {
    ["boot/title"] = {
        boot_title = "Quovel Tandrel's Dolorama\n\nPress A",
    },
    ["boot/intro"] = {
        intro_line = "Once, in a house of many books...",
    },
}

helptext = { levelName = "" }

function helptext.loadLevel(key)
    helptext.levelName = key
    for name, text in pairs(levelStrings[key] or {}) do
        helptext[name] = text
    end
end

-- The level scripts of a folder. The boot screens have none but the title
-- card's: it plays the console's start-up chime, once a run, on the first
-- screen that stays (every level switch stops all sounds, and the hardware
-- check passes on within a few frames).
local chimed = false
function importSpecificDir(dir)
    if dir == "levels/boot/title" and not chimed then
        chimed = true
        play_sound("sounds/startup")
    end
end

function unimport_level()
end

cutscene_text = {
    intro = { 500, "intro_line", 4000 },
}

-- The music themes, and the first one to play.
doresource("lua/music")
