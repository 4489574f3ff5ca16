-- The finale on the rooms level's stage (a room of its own, reached by the
-- door in the end room's back wall) and the villain's wedding fight there.
-- The game loads this after "lua/init".

-- The stage crew and the villain wear one figure. Henchmen in wedding
-- costume run about the stage, pose on its marks with a certificate or a
-- mirror, flash the mirror and flee to the nearer exit; the finale's
-- handlers turn a hit into the exception the missions answer.
species.stage_henchman = {
    resourceName = "grusk", defaultScale = 0.9, baseCollisionRadius = 0.36,
    collisionAspectRatio = 3.1667, anchorZ = -1.03, walkSpeed = 1, runSpeed = 3,
    runAnimSpeed = 3, danceSpeed = 2.5, danceAnimSpeed = 2.5, turnSpeed = 360,
    hitPoints = 100, farClip = 60, awakeDistance = 60, sleepDistance = 0,
    specialAI = "finale_henchman", defaultScript = "idle",
    maxUrgency = 40, avoidDistance = 1.5, lookAheadTime = 0.5, territoryDetectDistance = 2,
    poseBlendTime = 0.2,
}
-- The villain among the posers: he says his idle line as he poses.
species.grusk_wed = {
    resourceName = "grusk", baseCollisionRadius = 0.4, collisionAspectRatio = 3.1667,
    anchorZ = -1.14, walkSpeed = 1, runSpeed = 3, runAnimSpeed = 3, danceSpeed = 2.5,
    turnSpeed = 360, hitPoints = 100, farClip = 60, awakeDistance = 60, sleepDistance = 0,
    specialAI = "finale_henchman", defaultScript = "idle",
    maxUrgency = 40, avoidDistance = 1.5, lookAheadTime = 0.5, territoryDetectDistance = 2,
}
-- The stagehands who sidle props to the trap doors: each hit breaks the
-- prop a little; once broken they flee.
species.stage_propguy = {
    resourceName = "grusk", defaultScale = 0.9, baseCollisionRadius = 0.36,
    collisionAspectRatio = 3.1667, anchorZ = -1.03, walkSpeed = 1, runSpeed = 3,
    runAnimSpeed = 3, turnSpeed = 360, hitPoints = 100, farClip = 60, awakeDistance = 60,
    sleepDistance = 0, specialAI = "finale_propguy", defaultScript = "idle",
    distanceFromTrapDoor = 2, trapDoorTurnDistance = 1,
}
-- The villain under the trap doors: one critter an appearance.
species.grusk_trapdoor = {
    resourceName = "grusk", baseCollisionRadius = 0.4, collisionAspectRatio = 3.1667,
    anchorZ = -1.14, hitPoints = 100, farClip = 60, awakeDistance = 60, sleepDistance = 0,
    specialAI = "finale_henchman", defaultScript = "idle", trapDoorDepth = 0.9,
}
-- The villain at his wedding: he hides by the stage's five pieces of
-- scenery (the locators gset11, gset12, ... gset52) and can be hit only
-- while he waves. Nine hit points: the battle state rises at 6, 3 and 0.
species.grusk = {
    resourceName = "grusk", baseCollisionRadius = 0.4, collisionAspectRatio = 3.1667,
    anchorZ = -1.14, hitPoints = 9, farClip = 60, awakeDistance = 60, sleepDistance = 0,
    specialAI = "grusk_wedding_boss", defaultScript = "idle",
    bossLocatorPrefix1 = "gset1", prefix1SetSize = 2,
    bossLocatorPrefix2 = "gset2", prefix2SetSize = 2,
    bossLocatorPrefix3 = "gset3", prefix3SetSize = 2,
    bossLocatorPrefix4 = "gset4", prefix4SetSize = 2,
    bossLocatorPrefix5 = "gset5", prefix5SetSize = 2,
    waitInvisibleTime = 1.5, minWaveProb = 0.3, maxWaveProb = 0.6,
    minWaitTime = 1.5, maxWaitTime = 4,
}

-- The stage battle and the wedding fight: the rooms level file with the
-- squad on the stage; the stage's script plays the one its flag names. The
-- eldest has her popper out for them.
levels["loc/levels/stage"] = {
    levelType = LevelType.GameLevel,
    levelFile = "rooms",
    defaultPlayerLocator = "stage_start",
    defaultMusicTheme = "calm",
    gameStatesInitAlways = { boss_stage = 1, boss_wedding = 0, popper_equipped = 1, popper_allowed = 1 },
}
levels["loc/levels/wedding"] = {
    levelType = LevelType.GameLevel,
    levelFile = "rooms",
    defaultPlayerLocator = "stage_start",
    defaultMusicTheme = "calm",
    gameStatesInitAlways = { boss_stage = 0, boss_wedding = 1, popper_equipped = 1, popper_allowed = 1 },
}
