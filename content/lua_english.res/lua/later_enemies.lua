-- The gallery off the wing: one of each of the later enemy kinds, all in
-- the grumbler's body. They sleep until the player comes near, and start
-- their scripts again when they wake, once the level's paths are there.

-- Walks its beat with a weapon in hand, chases the child a unit further
-- than a henchman and swings at it; knocked down by a hit, it gets up and
-- patrols again; the second hit defeats it.
species.swordsman = {
    resourceName = "grumbler", baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667,
    anchorZ = -1.235, walkSpeed = 1, runSpeed = 3, runAnimSpeed = 3.5, hitPoints = 2,
    awakeDistance = 20, farClip = 40, sleepDistance = 0,
    specialAI = "swordmen", detectDistance = 6, detectAngle = 120, attackDistance = 0,
    quitDistance = 9, hearingDistance = 4,
    ouchFlightTime = 0.1, ouchVelocity = 6, frictionDecc = 60, deathFadeTime = 2,
    defaultScript = "sword_patrol gallery_sword umbrella",
}
-- Walks its beat with a bottle in hand and chases the child.
species.butler = {
    resourceName = "grumbler", baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667,
    anchorZ = -1.235, walkSpeed = 1, runSpeed = 3, runAnimSpeed = 3.5, hitPoints = 2,
    damage = 5, awakeDistance = 20, farClip = 40, sleepDistance = 0,
    specialAI = "henchman", detectDistance = 6, detectAngle = 120, attackDistance = 1.0,
    quitDistance = 9, hearingDistance = 4,
    defaultScript = "butler_patrol gallery_butler",
}
-- Stands with yarn in her hand; once she sees the child she throws yarn
-- balls at it, turning on the spot between throws.
species.seamstress = {
    resourceName = "grumbler", baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667,
    anchorZ = -1.235, hitPoints = 2, turnSpeed = 180, awakeDistance = 20, farClip = 40,
    sleepDistance = 0, detectDistance = 9, detectAngle = 360,
    attackPause = 2, missileSpeed = 7, quitDistance = 12, throwTime = 0.3,
    defaultScript = "seamstress_patrol",
}
-- Hangs on its web, lets itself down and climbs back; pulls up while the
-- child is within awareness.
species.webspider = {
    resourceName = "grumbler", defaultScale = 0.25, baseCollisionRadius = 0.39,
    collisionAspectRatio = 1.5, anchorZ = -0.585, walkSpeed = 2, hitPoints = 1,
    awareness = 3, awakeDistance = 20, farClip = 30, sleepDistance = 0,
    defaultScript = "spider_type2 gallery_web",
}
-- Runs from point to point over the floor and up the wall.
species.wallspider = {
    resourceName = "grumbler", defaultScale = 0.2, baseCollisionRadius = 0.39,
    collisionAspectRatio = 1.5, anchorZ = -0.47, walkSpeed = 1.5, hitPoints = 1,
    awakeDistance = 20, farClip = 30, sleepDistance = 0,
    defaultScript = "spider_type1 gallery_wall",
}
-- Walk their beats and chase the child; the one with the flashlight looks
-- about at each end, falls to one hit and stands caught once a light has
-- caught the child.
species.stagehand = {
    resourceName = "grumbler", baseCollisionRadius = 0.39, collisionAspectRatio = 3.1667,
    anchorZ = -1.235, walkSpeed = 1, runSpeed = 3, runAnimSpeed = 3.5, hitPoints = 2,
    awakeDistance = 20, farClip = 40, sleepDistance = 0,
    specialAI = "stagehand", detectDistance = 6, detectAngle = 120, quitDistance = 9,
    defaultScript = "stagehand_patrol gallery_stage",
}
species.flashstagehand = { hitPoints = 1, defaultScript = "flashlight_patrol gallery_flash" }
for key, value in pairs(species.stagehand) do
    if species.flashstagehand[key] == nil then
        species.flashstagehand[key] = value
    end
end

-- The seamstress's yarn: it bounces twice, hurting what it meets, then
-- fades for half a second, bouncing harmlessly.
projectiles["inventions/yarn/fx_yarn"] = {
    damage = 5, size = 0.3, mass = 1.0, wallhit = "fx/fx_egg_splat",
    critterhit = "fx/fx_egg_splat", numBounces = 2, fadeTime = 0.5, elasticity = 0.6,
    hurtOnFade = false,
}
