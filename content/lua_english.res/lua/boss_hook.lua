-- The hook boss's cellar: the trap-door fight in the arena and the hook
-- hallway beyond it. The game loads this after "lua/init".

-- The hook boss: he waits in the pit while barrels fall on the arena's
-- grid after the child, then comes up at the trap doors to throw waves of
-- barrels and at last rises at the door farthest from the child, open to
-- a hit for vulnerableTime seconds. Three hits beat him.
species.qrmboss = {
    resourceName = "hookboss", defaultScale = 1.1, baseCollisionRadius = 0.39,
    collisionAspectRatio = 3.1667, anchorZ = -1.235, hitPoints = 3, damage = 8,
    turnSpeed = 240, sleepDistance = 0, awakeDistance = 80, farClip = 60,
    specialAI = "qrm_boss", defaultScript = "qrm_boss", dropPercentChance = 0,
    canBeTargeted = true,
    numTeleports = 4, barrelDropRows = 3, barrelDropCols = 3, barrelDropCount = 4,
    barrelDropDelay = 0.8, barrelDropLeadTime = 0.5, popupDelay = 1.5,
    numBarrelsInWave = 3, increaseBarrelsInWaveAfterHitBy = 0, timeBetweenBarrels = 1.0,
    barrelSpeed = 8,
    vulnerableTime = 5, delayAfterWave = 1.0, delayAfterDropBarrels = 1.0,
    trapdoorBarrelFX = "characters/qrm_boss/fx_barrel",
    healthItem = "fx/items/health/fx_health",
    bossHUDPath = "menus/hud/fx_hud_boss_meter",
    missileFX = "characters/qrm_boss/fx_barrel", missileGravity = 20,
}

-- His henchman of the hallway: seeing the child he jumps from side to
-- side throwing a barrel from each hook, runs back to qrm_second_pos when
-- the child comes near and fights there at close range. One hit beats
-- him.
species.hookhall = {
    resourceName = "hookboss", baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667,
    anchorZ = -1.235, hitPoints = 1, damage = 8, turnSpeed = 360, sleepDistance = 0,
    awakeDistance = 80, farClip = 60, specialAI = "hook", defaultScript = "qrm_hallway",
    dropPercentChance = 0, canBeTargeted = true, detectDistance = 14, detectAngle = 360,
    attackRange = 13, numBarrelsPerWave = 4, barrelSpeed = 8, pauseAfterWave = 1.5,
    distanceToStartStageTwo = 6, timeSpentRunningToStageTwo = 0.8,
    distanceForCloseCombat = 5, numCloseRangeAttacks = 2, vulnerableTime = 3,
    closeRangeAttackTriggerDistance = 2, closeRangeAttackDamage = 10,
    sidewaysDistance = 1.25, maxSpeed = 12, deathTime = 1.0,
    barrelFX = "characters/qrm_boss/fx_barrel", closeCombatFX = "characters/qrm_boss/fx_barrel",
    closeCombatExplodeFX = "characters/qrm_boss/fx_barrel_break",
}

-- Both throw bouncing barrels.
projectiles["characters/qrm_boss/fx_barrel"] = {
    damage = 5, size = 0.6, mass = 1.0, duration = 150,
    wallhit = "fx/fx_cannonball_hit", critterhit = "fx/fx_cannonball_hit",
}

-- The cellar as a level of its own, the squad at the arena's south end by
-- the hallway.
levels["loc/levels/hookcellar"] = {
    levelType = LevelType.GameLevel,
    levelFile = "hook",
    defaultPlayerLocator = "hook_start",
    defaultMusicTheme = "calm",
    gameStatesInitAlways = {
        ["qrm_saved boss_state"] = 0, hook_script = 0, popper_equipped = 1, popper_allowed = 1,
    },
}
