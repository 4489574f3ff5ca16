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
    -- The enemy: a henchman that walks its beat in the end room, sees the
    -- active child ahead of it within detectDistance and detectAngle
    -- (degrees, the whole field of view), runs at it, swings within
    -- attackDistance for `damage`, and gives up beyond quitDistance to walk
    -- back to its beat. Three hits defeat it; it leaves a health pick-up.
    -- It sleeps until the player comes within its wake distance; one that
    -- wakes starts its script again.
    grumbler = {
        baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667, anchorZ = -1.235,
        walkSpeed = 1, runSpeed = 3.5, runAnimSpeed = 3.5, hitPoints = 3, damage = 10,
        awakeDistance = 12, farClip = 40, awareness = 8,
        specialAI = "henchman",
        detectDistance = 6, detectAngle = 120, attackDistance = 1.0, quitDistance = 9,
        hearingDistance = 4, sleepDistance = 0,
        dropItem = "health", dropPercentChance = 100, dropOffset = 0.3,
        defaultScript = "henchman_patrol grumbler_patrol",
    },
    -- The hall's thrower: the henchman's figure standing guard; once it
    -- sees the child it throws eggs at where the child will be (picked up
    -- at pickTime, let go at throwTime of its throw, in seconds), pauses
    -- attackPause and throws again, and gives up beyond quitDistance.
    thrower = {
        resourceName = "grumbler", baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667,
        anchorZ = -1.235, walkSpeed = 1, runSpeed = 3.5, hitPoints = 2, damage = 5,
        awakeDistance = 12, farClip = 40, awareness = 8,
        specialAI = "henchman",
        detectDistance = 6, detectAngle = 360, quitDistance = 9, hearingDistance = 4,
        sleepDistance = 0,
        missileFX = "characters/thrower/fx/fx_egg", missileGravity = 20,
        pickTime = 0.1, throwTime = 0.35, attackPause = 1.5, attackTurnSpeed = 360,
        defaultScript = "thrower_patrol",
    },
    -- The end room's cannon: every cannonPeriod seconds it lobs a ball at
    -- the locator cannon_target, whoever stands there. It cannot be hurt.
    cannon = {
        resourceName = "grumbler", baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667,
        anchorZ = -1.235, hitPoints = 1, invulnerable = true, flashOnInvulnerable = false,
        canBeTargeted = false, awakeDistance = 12, farClip = 40, sleepDistance = 0,
        fxCannonball = "characters/cannon/fx/fx_cannonball",
        fxMuzzle = "characters/cannon/fx/fx_muzzle",
        defaultScript = "cannon 4 cannon_target",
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
    -- The garden off the wing: snakes that slither about their path's
    -- circle in a swaying line (maxBend degrees each way, a half sway every
    -- bendPeriod seconds) and bolt when the child comes within panicDistance;
    -- toads that sit, lash their tongues at a child they see and hop, at it
    -- when it is within homingDistance. Both wear the grumbler's body, small
    -- (it has no jump clip, so a toad's hop is short), and sleep until the
    -- player comes near, as he does.
    gardensnake = {
        resourceName = "grumbler", defaultScale = 0.2, baseCollisionRadius = 0.39,
        collisionAspectRatio = 1.5, anchorZ = -0.585, walkSpeed = 1.2, runSpeed = 3,
        turnSpeed = 360, hitPoints = 1, canBeTargeted = false, awakeDistance = 16, farClip = 30,
        specialAI = "snake", defaultScript = "snake_follow garden_snakes",
        trackingDistance = 6, panicDistance = 3, panicSpeed = 4, panicTime = 1,
        maxBend = 60, bendPeriod = 0.8, pathFollowPriority = 0.5,
    },
    gardentoad = {
        resourceName = "grumbler", defaultScale = 0.25, baseCollisionRadius = 0.39,
        collisionAspectRatio = 2, anchorZ = -0.78, walkSpeed = 1, turnSpeed = 360,
        hitPoints = 1, damage = 5, awakeDistance = 16, farClip = 30,
        specialAI = "henchman", defaultScript = "toad_patrol",
        detectDistance = 5, detectAngle = 90, homingDistance = 5,
        idleMinTime = 1, idleMaxTime = 2, jumpAirTime = 0.5, jumpCruiseSpeed = 3,
        jumpMaxSpeed = 8, tongueLength = 2, tongueEffectJoint = "head",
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
    -- The credits, from the title screen's extras; back to the title screen,
    -- which reopens the extras.
    ["loc/movies/english/credits"] = {
        levelType = LevelType.MovieLevel,
        movie = "loc/movies/english/credits",
        nextLevel = "levels/boot/menu",
        skipLevel = "levels/boot/menu",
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
        puzzlepiecetype = 1,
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

-- Help texts. helptext.generic holds the entries of every level, and
-- helptext.level those of the level loaded (from levelStrings, by level).
-- An entry is a table of the text widget's keys; "gc_" followed by a name
-- replaces that name's entry. Markup: <br> <page> <pause s> <rate n>
-- <color name> (TextColors) <icon name> (Icons) <font name> <tab> <settab n>.
local levelStrings = {
    ["boot/title"] = {
        boot_title = {
            text = "Quovel Tandrel's Dolorama<br><br>Press A",
            -- Shown at once and taken at the first press; it stays lit
            -- while the screen fades it out.
            blocking = true, endOfPagePause = 0, fadeinTicks = 0, fadeoutTicks = 600,
            justification = 2, dropShadow = false,
            textPos = { left = 0.1, right = 0.9, top = 0.45, bottom = 0.7 },
            textColor = { red = 0.95, green = 0.9, blue = 0.75 },
        },
    },
    ["boot/intro"] = {
        intro_line = { text = "Once, in a house of many books...", justification = 2 },
    },
}

helptext = { levelName = "" }

helptext.generic = {
    -- The names saved games take, by the mission objective they were saved
    -- at; a new game is named after the first.
    save_game_00 = { text = "Start of the game" },
    -- The greeter's line in the rooms, shown while it speaks.
    quessa_hello = {
        text = "Welcome to the rooms!<br><pause 0.3>Walk to the end and<rate 120>"
            .. " look for the <color gold>apples<color cream>. Press <icon button_a> to jump.",
        teletypeRate = 60, justification = 2,
        textPos = { left = 0.05, right = 0.95, top = 0.82, bottom = 0.95 },
        textColor = { red = 1.0, green = 0.95, blue = 0.85, alpha = 1.0 },
    },
    -- The greeter's tour, two pages with a voice clip each; it waits for A.
    quessa_tour = {
        text = "These are the rooms of the house.<page>Mind the gap in the last one!",
        audio = "loc/dialog/english/quessa_tour", blocking = true, mustClickThrough = true,
        button = 0, justification = 2, endOfPagePause = 0.5,
        textPos = { left = 0.05, right = 0.95, top = 0.82, bottom = 0.95 },
    },
    -- Shown while the game controller is unplugged; it stays until A.
    pulled_controller = {
        text = "Please connect the Controller to Controller Socket 1.<br>Then press <icon button_a>.",
        blocking = true, mustClickThrough = true, button = 0, justification = 2,
        textPos = { left = 0.15, right = 0.85, top = 0.45, bottom = 0.6 },
    },
}

-- The page menus' titles, labels and prompt positions.
doresource("lua/pages")

function helptext.loadLevel(key)
    helptext.levelName = key
    helptext.level = levelStrings[key] or {}
end

-- The colours of the <color> tag.
TextColors = {
    cream = { red = 1.0, green = 0.95, blue = 0.85 },
    gold = { red = 1.0, green = 0.8, blue = 0.2 },
    red = { red = 0.9, green = 0.2, blue = 0.15 },
}

-- The pictures of the <icon> tag: size in pixels and surface.
Icons = {
    button_a = { w = 18, h = 18, texturename = "interface/icons/button_a.tif" },
    button_b = { w = 18, h = 18, texturename = "interface/icons/button_b.tif" },
}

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
    credits = {
        500, "credits_1", 3000, "credits_2", 5500, "credits_3", 8000, "credits_4",
        10500, "credits_5", 13000,
    },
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
    -- The thrower's egg and the cannon's ball; the ball flies at launchAngle
    -- degrees above the ground and falls under gravity.
    ["characters/thrower/fx/fx_egg"] = { damage = 5, size = 0.5, mass = 1.0,
                                         wallhit = "fx/fx_egg_splat",
                                         critterhit = "fx/fx_egg_splat" },
    ["characters/cannon/fx/fx_cannonball"] = { damage = 10, size = 0.8, mass = 1.0,
                                               launchAngle = 22.5, gravity = 5.0,
                                               wallhit = "fx/fx_cannonball_hit",
                                               critterhit = "fx/fx_cannonball_hit" },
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
    -- A kit of three things to find, ticked off on the checklist.
    kit = {
        num_component = 3,
        component1 = { name = "kit_map", quantity = 1, hud_code = 2 },
        component2 = { name = "kit_key", quantity = 1, hud_code = 2 },
        component3 = { name = "kit_lamp", quantity = 1, hud_code = 2 },
    },
}

-- The HUD's missions that level scripts start by number.
item_mission_launcher = {
    Item1 = { name = "kit", num_component = 3, component1 = "menus/hud/fx_hud_entry",
              component2 = "menus/hud/fx_hud_entry", component3 = "menus/hud/fx_hud_entry" },
}
invention_mission_launcher = {
    Invention1 = { name = "boots", num_component = 1, component1 = "menus/hud/fx_hud_entry" },
}
icounter_mission_launcher = {
    mission1 = { name = "apples", num_need = 5, texturepath = "menus/hud_textures/grey.tif" },
}

targeter = { TARGET_LAG_FRAMES = 5 }
globals = { healthPickup = 10 }

-- What breaks: a level's platform names its kind with "tandrelBreakable";
-- the break effect's sound is its name with "_sfx".
breakables = {
    vase = { fxBreakName = "fx/fx_peppermint_pop", hitpoints = 1, spawn = "health" },
    healthvase = { fxBreakName = "fx/fx_apple_splat", hitpoints = 1, healthAmount = 10 },
}

-- Waves of the water surfaces: direction x, y (z 0), speed in units per
-- second, wavelength and height; a platform names its waves.
waterMesh = {
    default = { x = 1, y = 0, z = 0, speed = 0.5, wavelength = 2.0, height = 0.02 },
    pool = { x = 1, y = 0.4, z = 0, speed = 0.6, wavelength = 2.0, height = 0.05 },
    poolcross = { x = -0.3, y = 1, z = 0, speed = 0.4, wavelength = 1.5, height = 0.03 },
}
doresource("lua/ui")
doresource("lua/rats")
doresource("lua/pages_card")
doresource("lua/stage_battle")
doresource("lua/later_enemies")
doresource("lua/menus")
doresource("lua/rooms_cellar")
doresource("lua/yard_enemies")
doresource("lua/boss_teleport")
doresource("lua/minigame_leech")
doresource("lua/minigame_bobblehead")
doresource("lua/menus_invention")
doresource("lua/boss_hook")
doresource("lua/minigame_gallery")
doresource("lua/boss_spider")
