-- The shooting gallery: the squad stays behind the counter and the player
-- aims a reticle with the stick, firing pellets with the shot buttons. The
-- gallery's hands throw eggs and hooks at the invisible target in front of
-- the camera ("stagehand_target"); every hit costs the squad health. The
-- range's script (shoot_script) calls the game won once every hand is
-- down, lost when the level reads 5 in "mini_mission_score".
local function galleryhand(t)
    t.resourceName = "galleryhand"
    t.baseCollisionRadius = 0.39
    t.collisionAspectRatio = 3.1667
    t.anchorZ = -1.235
    t.awakeDistance = 60
    t.farClip = 60
    t.sleepDistance = 0
    t.specialAI = "gshooter"
    t.canBeTargeted = true
    t.missileFX = t.missileFX or "characters/thrower/fx/fx_egg"
    t.projectileFX = "menus/shooting_gallery/egg"
    t.missileGravity = 12
    t.attackTurnSpeed = 360
    return t
end

-- The dummy the hands throw at: no body to see, hit by what reaches it.
species.stagehand_target = {
    resourceName = "grumbler", defaultScale = 0.4, baseCollisionRadius = 0.6,
    collisionAspectRatio = 1, anchorZ = -0.5, hitPoints = 10,
    canBeTargeted = false, awakeDistance = 60, farClip = 60, sleepDistance = 0,
    specialAI = "gstarget", defaultScript = "stagehand_target",
}
-- It runs along gallery_run and throws eggs from its later points.
species.gallery_runner = galleryhand({
    runSpeed = 3, turnSpeed = 360, hitPoints = 3,
    pickTime = 0.1, throwTime = 0.25, attackPause = 1.5,
    defaultScript = "shooting_gallery_1 gallery_run",
})
-- It waits behind its crate, peeks out and pops up to throw.
species.gallery_hider = galleryhand({
    hitPoints = 2, pickTime = 0.05, popinthrowtime = 0.25, crouchthrowtime = 0.25,
    throwTime = 0.35,
    defaultScript = "shooting_gallery_hide left",
})
-- It stands on the ledge at the back and throws hooks down from either
-- hand.
species.gallery_hookman = galleryhand({
    hitPoints = 3, missileFX = "characters/galleryhand/fx/fx_hook", missileGravity = 20,
    pickTime = 0.1, throwTime = 0.4, sg_attackPause = 2.5,
    defaultScript = "hook_thrower_sg",
})

-- The eggs in flight (their look is the egg that was in the hand) and the
-- hooks: each that reaches the target costs a twentieth of a full squad
-- health.
projectiles["menus/shooting_gallery/egg"] = { damage = 5, size = 0.3, mass = 1.0,
                                              wallhit = "fx/fx_egg_splat",
                                              critterhit = "fx/fx_egg_splat" }

projectiles["characters/galleryhand/fx/fx_hook"] = { damage = 5, size = 0.3, mass = 1.0,
                                                    wallhit = "fx/fx_egg_splat",
                                                    critterhit = "fx/fx_egg_splat" }

levels["loc/levels/shootinggallery"] = {
    levelType = LevelType.ShootingGalleryLevel,
    levelFile = "shoot",
    defaultPlayerLocator = "shoot_start",
    defaultMusicTheme = "calm",
    gameStatesInitAlways = { shoot_script = 0, shoot_result = 0 },
}
