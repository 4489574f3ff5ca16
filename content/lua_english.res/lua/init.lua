-- Run once when the game starts: the levels and the game's tuning.

FULL_HEALTH = 100

levels = {
    startLevel = "loc/levels/english/splash_screen",

    ["loc/levels/english/splash_screen"] = {
        levelType = "SplashLevel",
    },
}

-- The console's start-up chime.
play_sound("sounds/startup")

-- The music themes, and the first one to play.
doresource("lua/music")
