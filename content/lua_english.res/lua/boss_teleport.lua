-- The teleporting boss's fight and the minion mini-bosses. The game loads
-- this after "lua/init".

-- The henchman boss who teleports about the arena: he waits at its centre
-- blasting from afar, and in each of the three phases the arena's script
-- starts he fights at close range from the spot farthest from the child,
-- calling up frogs there; every hit (the bopper, apples) sends him away,
-- and once his health falls below two thirds, then one third, the phase
-- ends at the centre. Nine hits beat him.
species.gorbman = {
    resourceName = "grumbler", defaultScale = 1.3, baseCollisionRadius = 0.39,
    collisionAspectRatio = 3.1667, anchorZ = -1.6055, hitPoints = 9, damage = 10,
    turnSpeed = 240, attackSpinRate = 240, sleepDistance = 0, farClip = 60,
    specialAI = "gorb_man_boss", defaultScript = "gorb_man_boss",
    dropPercentChance = 0,
    bossTeleportTime = 2.0, bossStartupDelay = 2.0,
    bossTargetLeadAngle = 15, bossTargetLeadCountdown = 2.0, bossTargetLeadDelay = 2.0,
    bossGroundAttackRadius = 4, bossGroundAttackDelay = 3, attackDistance = 9,
    bossGroundAttackPoint = 0.6,
    airBlastFXName = "characters/gorb_man/fx/fx_air_blast",
    -- His meter is the heads-up display's boss meter.
    bossHUDPath = "menus/hud/fx_hud_boss_meter",
    bossFrogsToSpawnRound1 = 2, bossFrogsToSpawnRound2 = 3, bossFrogsToSpawnRound3 = 3,
    bossMaxFrogsAlive = 6,
}

-- The frogs he calls up: small toads that hop at the child and bite.
species.frog = {
    resourceName = "grumbler", defaultScale = 0.25, baseCollisionRadius = 0.39,
    collisionAspectRatio = 2, anchorZ = -0.78, walkSpeed = 1, turnSpeed = 360,
    hitPoints = 1, damage = 5, sleepDistance = 0, farClip = 40,
    specialAI = "henchman", defaultScript = "toad_patrol",
    detectDistance = 8, detectAngle = 180, homingDistance = 6,
    idleMinTime = 0.5, idleMaxTime = 1.5, jumpAirTime = 0.5, jumpCruiseSpeed = 3,
    jumpMaxSpeed = 8, tongueLength = 2, tongueEffectJoint = "head",
}

-- A minion mini-boss of the act-one kind, for scripts that bring one: he
-- throws apples in cycles of three, stands open to a hit after each, and
-- after two hits runs to one of the "playerLocation" spots; three stages.
species.gorbminion = {
    resourceName = "grumbler", baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667,
    anchorZ = -1.235, hitPoints = 6, sleepDistance = 0, farClip = 40,
    specialAI = "gorb_man", defaultScript = "gorb_man_minion",
    detectDistance = 10, detectAngle = 360, attackSpinRate = 360,
    missileFX = "inventions/inhaler/fx_apple",
}

-- The arena as a level of its own: the squad at its south end, the boss's
-- fight started by the arena's script.
levels["loc/levels/teleport_arena"] = {
    levelType = LevelType.GameLevel,
    levelFile = "rooms",
    defaultPlayerLocator = "arenastart",
    defaultMusicTheme = "calm",
    gameStatesInitAlways = { teleport_arena = 1, boss_battle_state = 0 },
}
