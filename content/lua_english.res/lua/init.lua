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
    cheatFly = buttons.UNMAPPED,
    freeCamActivate = buttons.UNMAPPED,
    -- Unnamed bindings fall to A, the jump: each child's own button is named.
    stilts = buttons.R,
    shoot = buttons.R,
    inhale = buttons.L,
    bite = buttons.B,
    -- Not A: the jump would take the press first.
    cameraReset = buttons.DpadDown,
    -- The piano game's keys: triangle, circle, x, square.
    menu_1 = buttons.Y,
    menu_2 = buttons.B,
    menu_3 = buttons.A,
    menu_4 = buttons.X,
}

-- How long the stick takes to follow a new camera's heading.
cameraSwitch = { camera_switch_duration = 0.5 }

-- The glides of the jump's second press.
umbrella = { MAX_GLIDE_TIME = 10.0, GLIDE_DRAG_COEFF = 1.0, DOUBLE_JUMP_HEIGHT = 4.5 }
propellerShoes = { MAX_GLIDE_TIME = 10.0, GLIDE_DRAG_COEFF = 1.0, DOUBLE_JUMP_HEIGHT = 4.5 }

-- The characters. Figures stand on their feet at the body's origin, so
-- the centre lies half their height (radius x ratio) above it: anchorZ.
species = {
    quessa = {
        baseCollisionRadius = 0.3, collisionAspectRatio = 3.1667, anchorZ = -0.95,
        walkSpeed = 1.5, runSpeed = 4, hitPoints = 100,
        showFeatures = "critter quessa",
    },
    tobrek = {
        baseCollisionRadius = 0.255, collisionAspectRatio = 3.1667, anchorZ = -0.8075,
        walkSpeed = 1.4, runSpeed = 3.8, hitPoints = 100, showFeatures = "critter tobrek",
    },
    pimmet = {
        baseCollisionRadius = 0.18, collisionAspectRatio = 3.1667, anchorZ = -0.57,
        walkSpeed = 1.2, runSpeed = 3, hitPoints = 100,
        -- Her slide: top speeds by slope in degrees, boost and brake by the stick.
        slideFriction = 0.1, slideGravity = 20, slideFallGravity = 20, slideFallMaxSpeed = 20,
        slideAngleSpeeds = { [0] = 4, [15] = 8, [30] = 12, [45] = 16 },
    },
    -- Carried on a back: never collided with.
    pimmetpack = {
        baseCollisionRadius = 0.18, collisionAspectRatio = 3.1667, anchorZ = -0.57,
        solid = false, canBeTargeted = false, showFeatures = "critter pimmet_pack",
    },
    -- Sleeps until the player comes within its wake distance.
    grumbler = {
        baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667, anchorZ = -1.235,
        walkSpeed = 1, runSpeed = 3.5, hitPoints = 3, damage = 10,
        awakeDistance = 12, farClip = 40, awareness = 8,
        damageTouchAmount = 10, damageTouchRadius = 0.6,
        -- Walks to its post in the level, then along its beat for good. A
        -- grumbler that wakes from sleep starts this script again, so the
        -- beat is here rather than told by the level's script.
        defaultScript = "follow grumbler_patrol;go_to_locator grumbler_post walk",
    },
    -- The rooms level's script walks one about: harmless, and the squad
    -- walks through it (the script's set_solid makes it invulnerable, which
    -- must not flash it as a hurt critter).
    greeter = {
        resourceName = "grumbler", baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667,
        anchorZ = -1.235, walkSpeed = 1.5, runSpeed = 3.5, hitPoints = 1, solid = false,
        canBeTargeted = false, invulnerable = true, flashOnInvulnerable = false,
        defaultScript = "idle",
    },
    -- A prop with no body: it stands in the way and is never a target.
    signpost = {
        baseCollisionRadius = 0.2, collisionAspectRatio = 4, shadowSize = 0,
        canBeTargeted = false, hitPoints = 1, invulnerable = true,
    },
}

-- The youngest child's slide surfaces, by the platform's footfall name: the
-- effect played while she slides on it and its looping sound.
pimmet_sliding = {
    wood = { fx = "characters/pimmet_extinguisher/fx_pimmet_slide_hedge",
             sound = "characters/pimmet_extinguisher/slide_wood_loop" },
}

-- Footfalls: an entry per ground kind and walker (the platform's
-- footfall attribute, an underscore and the walker's name), with up to
-- four effects and four sounds, one of each picked per step.
footfalls = {
    grass_quessa = { sfx1 = "sounds/footfalls/grass_1", sfx2 = "sounds/footfalls/grass_2" },
    stone_quessa = { sfx1 = "sounds/footfalls/stone_1", sfx2 = "sounds/footfalls/stone_2" },
    wood_quessa = { sfx1 = "sounds/footfalls/wood_1", sfx2 = "sounds/footfalls/wood_2" },
    grass_tobrek = { sfx1 = "sounds/footfalls/grass_1", sfx2 = "sounds/footfalls/grass_2" },
    stone_tobrek = { sfx1 = "sounds/footfalls/stone_1", sfx2 = "sounds/footfalls/stone_2" },
    wood_tobrek = { sfx1 = "sounds/footfalls/wood_1", sfx2 = "sounds/footfalls/wood_2" },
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
        nextLevel = "levels/boot/menu",
    },
    -- The title menu over the first room; a new game starts the rooms.
    ["levels/boot/menu"] = {
        levelType = LevelType.MenuLevel,
        levelFile = "rooms",
        defaultMusicTheme = "calm",
        nextLevel = "loc/levels/rooms",
    },
    -- The sample level: three rooms in a row, the squad at its start spot.
    ["loc/levels/rooms"] = {
        levelType = LevelType.GameLevel,
        levelFile = "rooms",
        defaultPlayerLocator = "startspot",
        defaultMusicTheme = "calm",
    },
    -- The music room of the sample level as a minigame level: the eldest
    -- child at the piano; its script starts the piano game.
    ["loc/levels/musicroom"] = {
        levelType = LevelType.MiniGameLevel,
        levelFile = "rooms",
        defaultPlayerLocator = "quessa_piano",
        defaultMusicTheme = "calm",
        gameStatesInitAlways = { musicroom_piano = 1 },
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

-- The names saved games take, by the mission objective they were saved at;
-- a new game is named after the first.
helptext.generic = {
    save_game_00 = { text = "Start of the game" },
}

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

-- The globals a level's script node runs with.
function import_parent(name)
    return _G
end

cutscene_text = {
    intro = { 500, "intro_line", 4000 },
}

-- The music themes, and the first one to play.
doresource("lua/music")
-- The minigames' songs, sounds and levels.
doresource("lua/minigames")

-- The children's gadgets; times in seconds, integer times in ticks.
inventions = {
    inhaler = {
        refireTime = 1.0, maxInhaleTime = 150, inhalerRadius = 0.25, inhalerRange = 4.0,
        exhaleSpeed = 20.0, ocularSpeed = 80.0, exhalePitch = 3.0, maxPullSpeed = 10.0,
        inhaleDelay = 30, targetAngle = 0.2617994, targetRange = 15.0,
    },
    bopper = { bopperRadius = 0.25, refireDelay = 1.0, damage = 1, targetAngle = 1.0471976,
               targetRange = 3.0 },
    forceDeactivateAnims = { "jump", "fall" },
}

-- What flies: its name is also its look.
projectiles = {
    ["inventions/inhaler/fx_apple"] = { damage = 1, size = 1.0, mass = 1.0,
                                        dragCoefficient = 0.9, maxDistance = 10,
                                        wallhit = "fx/fx_apple_splat",
                                        critterhit = "fx/fx_apple_splat" },
    ["inventions/popper/fx_peppermint"] = { damage = 1, size = 0.5, mass = 1.0,
                                            dragCoefficient = 0.9, maxDistance = 12,
                                            wallhit = "fx/fx_peppermint_pop",
                                            critterhit = "fx/fx_peppermint_pop" },
    -- The ocular's beam hurts what lies within its size of the point struck.
    ["inventions/ocular/fx_ocular_beam"] = { damage = 1, size = 1.0,
                                             wallhit = "fx/fx_ocular_spark",
                                             critterhit = "fx/fx_ocular_spark" },
    ["fx/fx_goo"] = { damage = 1, size = 1.0, stickduration = 60,
                      wallhit = "fx/fx_goo_floor", critterhit = "fx/fx_goo_child" },
}

-- What the children can inhale and what it gives: a level's platform names
-- its kind with "tandrelInhalable". Apples are shots for the inhaler.
inhalables = {
    apple = { type = "ammoInhalable", ammoCount = 5, projectile = "inventions/inhaler/fx_apple",
              inhaleEffect = "inventions/inhaler/fx_inhaler_vortex" },
}

-- The collectables and the items they make.
inventory = {
    boots = { component1 = { name = "boots", quantity = 1, hud_code = 3 } },
    puzzle = { component1 = { name = "puzzle_01", quantity = 5, hud_code = 1 } },
}

targeter = { TARGET_LAG_FRAMES = 5 }
globals = { healthPickup = 10 }
