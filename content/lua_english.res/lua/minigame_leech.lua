-- The leech game: the aunt in her boat on the lake, leeches leaping out of
-- the water at the jump spots ("jumpspot_0" ...) of the round
-- ("completed_round") and swimming for the boat ("leech_target"). The
-- player shoots them from the shore with the popper; each counted bite
-- costs the aunt one of her "aunt_health" points, and at none the level
-- reads 5 in "mini_mission_score". The lake's script (leech_script) calls
-- the game won when she is still afloat after its time.
LeechMiniGame = { aunt_health = 5 }

species.leech = {
    resourceName = "grumbler", defaultScale = 0.2, baseCollisionRadius = 0.39,
    collisionAspectRatio = 1.2, anchorZ = -0.468, walkSpeed = 0.6, runSpeed = 2,
    walkAnimSpeed = 1, runAnimSpeed = 2, turnSpeed = 360, hitPoints = 2,
    awareness = 1.3, canBeTargeted = true, awakeDistance = 40, farClip = 40,
    specialAI = "leech", defaultScript = "aunt",
    deathEffect = "characters/leech/fx_leech_explode",
}
species.auntyselde = {
    resourceName = "quessa", defaultScale = 1.0, baseCollisionRadius = 0.4,
    collisionAspectRatio = 1.2, anchorZ = -0.468, hitPoints = 100,
    canBeTargeted = false, awakeDistance = 40, farClip = 40,
    specialAI = "tyleech", defaultScript = "aunt_leechgame",
}

levels["loc/levels/leechlake"] = {
    levelType = LevelType.LeechGameLevel,
    levelFile = "leech",
    defaultPlayerLocator = "leech_start",
    defaultMusicTheme = "calm",
    gameStatesInitAlways = { leech_script = 0, leech_result = 0 },
}
