-- The mommy spider's den and the henchwomen's stage, each a level of its
-- own behind a door in the cellar's west wall. The game loads this after
-- "lua/init".

-- The mommy spider: asleep on the den's south wall until a hit wakes her;
-- she climbs down, spits apples at the child in series and taunts after
-- each, open to a hit. A hit sends her up the wall, where she lets a brood
-- of dropping spiders ("spider") loose and waits until they are dead.
-- Two hits beat her here.
species.mommyspider = {
    resourceName = "grumbler", defaultScale = 1.2, baseCollisionRadius = 0.39,
    collisionAspectRatio = 2, anchorZ = -0.78, turnSpeed = 180, hitPoints = 10,
    sleepDistance = 0, awakeDistance = 40, farClip = 40,
    specialAI = "mommy_spider", defaultScript = "mommy_spider",
    detectDistance = 30, detectAngle = 360,
    numSpidersToSpawnAtStart = 2, maxSpidersToSpawn = 3, climbingSpeed = 2.0,
    numMainAttacks = 2, maxMainAttacks = 3, delayBeforeMainAttack = 0.5,
    delayBetweenMainAttacks = 0.4, numHitsToKill = 2, spittingFrame = 0.35,
    vulnerableTime = 4.0, spitSpeed = 8.0, spitSpeedupAfterHit = 1.0,
    attackFX = "inventions/inhaler/fx_apple",
    bossHUD = "menus/hud/fx_hud_boss_meter",
}

-- The invisible controller of the henchwomen's fight: once it sees the
-- squad it brings both women onto the stage's ring of "dvw_attackpos"
-- spots. Two hits on each win here.
species.dvwcontrol = {
    resourceName = "grumbler", defaultScale = 0.05, baseCollisionRadius = 0.39,
    collisionAspectRatio = 2, anchorZ = -0.78, hitPoints = 1, sleepDistance = 0,
    awakeDistance = 60, farClip = 60, canBeTargeted = false,
    specialAI = "dravel_boss", defaultScript = "dvw2_boss",
    detectDistance = 40, detectAngle = 360,
    maxMovementSpeed = 5.0, vulnerableTime = 4.0, reduceVulnerableTimeAfterHitBy = 0.25,
    pauseBetweenThrows = 0.4, numHitsPerWoman = 2, pauseInMiddle = 0.5,
    attackFrameWoman1 = 0.35, attackFrameWoman2 = 0.35,
    DVW1AttackFX = "inventions/inhaler/fx_apple", DVW1AttackFXSpeed = 9.0,
    DVW2AttackFX = "inventions/inhaler/fx_apple", DVW2AttackFXSpeed = 7.0,
    speedupMoveAfterHitBy = 0.5, speedupDVW1AttackAfterHitBy = 0.5,
    speedupDVW2AttackAfterHitBy = 0.5,
    bossHUD = "menus/hud/fx_hud_boss_meter",
}

-- The two henchwomen: the first gives covering fire or gloats, the second
-- the other way round; each is open to a hit only while she gloats.
species.dravelwoman1 = {
    resourceName = "grumbler", defaultScale = 1.1, baseCollisionRadius = 0.39,
    collisionAspectRatio = 3.1667, anchorZ = -1.3585, turnSpeed = 360, hitPoints = 100,
    sleepDistance = 0, awakeDistance = 60, farClip = 60,
    specialAI = "dravelwoman1",
}
species.dravelwoman2 = {
    resourceName = "grumbler", defaultScale = 0.95, baseCollisionRadius = 0.39,
    collisionAspectRatio = 3.1667, anchorZ = -1.1733, turnSpeed = 360, hitPoints = 100,
    sleepDistance = 0, awakeDistance = 60, farClip = 60,
    specialAI = "dravelwoman2",
}

-- Each level a room of its own; the eldest has her popper out.
levels["loc/levels/spiderden"] = {
    levelType = LevelType.GameLevel,
    levelFile = "spiderden",
    defaultPlayerLocator = "spiderden_start",
    defaultMusicTheme = "calm",
    gameStatesInitAlways = { spiderden_script = 0, spiderBossState = 0,
                             spiderBossInProgress = 0, spiderBossDoneTutorial = 0,
                             popper_equipped = 1, popper_allowed = 1 },
}

levels["loc/levels/henchstage"] = {
    levelType = LevelType.GameLevel,
    levelFile = "henchstage",
    defaultPlayerLocator = "henchstage_start",
    defaultMusicTheme = "calm",
    gameStatesInitAlways = { henchstage_script = 0, dvw_spotlights = 0, popper_equipped = 1,
                             popper_allowed = 1 },
}
