-- The cellar west of the end room and its four enemy kinds, each wearing
-- the grumbler's body, small, with a collision box of their size (the
-- box is in the species' own units, so it does not shrink with the
-- scale). They wake only once the camera is near the cellar's door (a
-- critter that wakes starts its script again).
--
-- The assault crab gathers in front of the camera and leaps at the
-- shooting gallery's target; in a level without a gallery it stands
-- still, and one hit defeats it.
species.crab = {
    resourceName = "grumbler", defaultScale = 0.3, baseCollisionRadius = 0.39,
    collisionAspectRatio = 2, anchorZ = -0.78, walkSpeed = 1, runSpeed = 4, turnSpeed = 360,
    popsicleSizeX = 0.234, popsicleSizeY = 0.234, popsicleSizeZ = 0.374, popsicleCenterZ = 0.047,
    hitPoints = 1, awakeDistance = 10, farClip = 30, sleepDistance = 0,
    maxRunSpeed = 6, strikingDistance = 3.5, pauseBeforeAttack = 0.15, attackSpeed = 8,
    pauseAfterAttack = 1, attackTriggerDistance = 12, maxDistanceToRoam = 6,
    defaultScript = "assault_crab",
}
-- The bee rises from its hive once it sees the child, hovers, and dashes
-- at the child; its sting is its touch. numHits hits bring it down.
species.bee = {
    resourceName = "grumbler", defaultScale = 0.2, baseCollisionRadius = 0.39,
    collisionAspectRatio = 1.5, anchorZ = -0.585, walkSpeed = 1, runSpeed = 3, turnSpeed = 360,
    popsicleSizeX = 0.156, popsicleSizeY = 0.156, popsicleSizeZ = 0.187, popsicleCenterZ = 0.023,
    hitPoints = 1, awakeDistance = 12, farClip = 30, sleepDistance = 0,
    specialAI = "bee3", defaultScript = "bee_type3",
    detectDistance = 9, detectAngle = 360,
    damageTouchRadius = 1.2, damageTouchAmount = 5,
    maxAttackSpeed = 12, delayAfterPullBack = 0.3, minAttackDelay = 1, maxAttackDelay = 2,
    maxAttackRange = 12, numHits = 2, waitTimeAfterHit = 1, maxAttackingBees = 1,
    invulnerableToGeometryTime = 0.5, beeDeadFX = "characters/bee/fx_bee_crash",
}
-- The spider hangs on its thread under the ceiling by the door until it
-- sees the child, comes down, runs at the child and leaps; its bite is its
-- touch. One hit defeats it; it may leave health while the squad is low.
species.spider = {
    resourceName = "grumbler", defaultScale = 0.25, baseCollisionRadius = 0.39,
    collisionAspectRatio = 2, anchorZ = -0.78, walkSpeed = 1, runSpeed = 4, turnSpeed = 360,
    popsicleSizeX = 0.195, popsicleSizeY = 0.195, popsicleSizeZ = 0.31, popsicleCenterZ = 0.039,
    hitPoints = 1, awakeDistance = 7, farClip = 30, sleepDistance = 0,
    specialAI = "spider", defaultScript = "dropping_spider",
    detectDistance = 7, detectAngle = 360,
    damageTouchRadius = 0.6, damageTouchAmount = 5,
    maxRunSpeed = 4, strikingDistance = 2.5, pauseBeforeAttack = 0.3, attackSpeed = 5,
    pauseAfterAttack = 1.5, attackTriggerDistance = 9, maxDistanceToRoam = 6,
    giveHealthWhenPlayerLessThan = 50, percentageChanceOfGivingHealth = 50,
    healthItem = "health",
}
-- The lizard walks its path, spits goo at each end (from its jaw, which
-- the grumbler's body has for a mouth), turns and walks back. Touching the
-- youngest hurts her, unless she bites it.
species.lizard = {
    resourceName = "grumbler", defaultScale = 0.25, baseCollisionRadius = 0.39,
    collisionAspectRatio = 2, anchorZ = -0.78, walkSpeed = 1.2, runSpeed = 3,
    popsicleSizeX = 0.195, popsicleSizeY = 0.195, popsicleSizeZ = 0.31, popsicleCenterZ = 0.039,
    runAnimSpeed = 3, turnSpeed = 270, hitPoints = 3, damage = 5,
    awakeDistance = 10, farClip = 30, sleepDistance = 0,
    specialAI = "henchman", defaultScript = "pimmet_lizard cellar_lizard",
    missileSpeed = 6, throwTime = 0.2, spitJoint = "jaw",
}

-- The lizard's spit: goo like the disc's own.
projectiles["characters/lizard/fx/fx_lizard_spit"] = {
    damage = 1, size = 1.0, stickduration = 60,
    wallhit = "fx/fx_goo_floor", critterhit = "fx/fx_goo_child",
}
