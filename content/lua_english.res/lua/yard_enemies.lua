-- The yard west of the hall: one of each of the blast, cannon, throw and
-- panic kinds, all in the yard hand's body (the grumbler's build with
-- hooks for hands, an egg carton and the clips these kinds play). Each
-- sleeps until the player comes within 6 units (so the hall and the end
-- room beyond its walls stay out of its reach), and the
-- children's shots hurt each but the cannon.
local function yardhand(t)
    t.resourceName = "yardhand"
    t.baseCollisionRadius = 0.39
    t.collisionAspectRatio = 3.1667
    t.anchorZ = -1.235
    t.awakeDistance = t.awakeDistance or 6
    t.farClip = 40
    t.sleepDistance = 0
    t.awareness = 8
    return t
end

-- It stands, idles and, seeing the child within detectDistance, runs up
-- to attackDistance, turns and blows one air blast from its chest (m_fx)
-- halfway through "attack_1"; the blast flies airBlastSpeed units a second.
species.yardblaster = yardhand({
    walkSpeed = 1, runSpeed = 3, runAnimSpeed = 3.5, hitPoints = 2, damage = 5,
    specialAI = "henchman", detectDistance = 5, detectAngle = 360, hearingDistance = 3,
    attackDistance = 4, quitDistance = 8,
    airBlastFXName = "characters/yardhand/fx/fx_airblast",
    airBlastDamageAfterAnimProgress = 0.5, airBlastFxMarkerName = "m_fx", airBlastSpeed = 8,
    defaultScript = "fluteblast_postup",
})

-- She stands her ground, slides along her side line to face the child
-- and blows numBellowsPerAttack blasts, then rests; beyond detectDistance
-- she gives up.
species.bellows = yardhand({
    walkSpeed = 1, runSpeed = 3, hitPoints = 2, damage = 5,
    specialAI = "henchman", detectDistance = 5, detectAngle = 360, hearingDistance = 3,
    attackRange = 5, pauseBetweenAttacks = 1.5, pauseBetweenBellows = 0.2,
    numBellowsPerAttack = 2, canMoveAfterAnimFrame = 0,
    airBlastFXName = "characters/yardhand/fx/fx_airblast",
    airBlastDamageAfterAnimProgress = 0.4, airBlastSpeed = 8,
    defaultScript = "airblast_postup",
})

-- Every 3 seconds it lobs a ball at the locator yard_target. It cannot be
-- hurt.
species.yardcannon = yardhand({
    hitPoints = 1, invulnerable = true, flashOnInvulnerable = false, canBeTargeted = false,
    fxCannonball = "characters/cannon/fx/fx_cannonball",
    fxMuzzle = "characters/cannon/fx/fx_muzzle",
    launchAngle = 30, gravity = 6,
    defaultScript = "cannon 3 yard_target",
})

-- It walks its beat with its egg carton and throws eggs at a child it sees.
species.yardthrower = yardhand({
    walkSpeed = 1, runSpeed = 3.5, hitPoints = 2, damage = 5,
    specialAI = "henchman", detectDistance = 5, detectAngle = 360, quitDistance = 8,
    hearingDistance = 3,
    missileFX = "characters/thrower/fx/fx_egg", missileGravity = 20,
    pickTime = 0.1, throwTime = 0.35, attackPause = 1.5, attackTurnSpeed = 360,
    defaultScript = "thrower_patrol yard_beat",
})

-- It stands and throws bouncing barrels from one hook and then the other,
-- and crouches while the child is within cowerDistance.
species.hookthrower = yardhand({
    walkSpeed = 1, runSpeed = 3.5, hitPoints = 3, damage = 8,
    specialAI = "henchman", detectDistance = 6, detectAngle = 360, quitDistance = 9,
    hearingDistance = 3,
    missileFX = "characters/yardhand/fx/fx_barrel", missileGravity = 20,
    pickTime = 0.1, throwTime = 0.4, attackPauseL = 1.2, attackPauseR = 1.8,
    barrelSpeed = 7, barrelAngle = 20, cowerDistance = 2.5, attackTurnSpeed = 360,
    defaultScript = "hook_thrower_patrol",
})

-- The same henchman in a panic: he runs from a child within
-- trackingDistance for panicTime seconds after it was last that close,
-- then calms down and stands.
species.scarper = yardhand({
    walkSpeed = 1, runSpeed = 3.5, runAnimSpeed = 3.5, turnSpeed = 360, hitPoints = 2,
    specialAI = "henchman", trackingDistance = 4, panicTime = 3,
    runScaredSpeed = 3.5, runScaredAnimSpeed = 3.5,
    defaultScript = "hook_thrower_scarper",
})

-- The blast flies as a projectile; its impact is the damage. The barrel
-- bounces along the floor for duration ticks at most.
projectiles["characters/yardhand/fx/fx_airblast"] = {
    damage = 5, size = 0.9, mass = 1.0, maxDistance = 6,
    wallhit = "fx/fx_peppermint_pop", critterhit = "fx/fx_peppermint_pop",
}
projectiles["characters/yardhand/fx/fx_barrel"] = {
    damage = 8, size = 0.6, mass = 1.0, duration = 150,
    wallhit = "fx/fx_cannonball_hit", critterhit = "fx/fx_cannonball_hit",
}
