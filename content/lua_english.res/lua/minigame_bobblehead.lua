-- The bobble-head game: the middle child shoots at the bobble head on the
-- shelf while it swings through the red zone of the meter. Each hit is a
-- round of "BopperHeadGame"; the track switch moves on every third, and
-- after its third move "mini_mission_score" reads 11: the shelf's script
-- (bobblehead_script) then takes the squad back to the rooms.
BopperHeadGame = {
    zone_size = 0.25, target_reposition_rate = 1.6,
    BHG_round_0 = { redzone_center = 0.5, speed = 1.0 },
    BHG_round_1 = { redzone_center = 0.3, speed = 1.1 },
    BHG_round_2 = { redzone_center = 0.7, speed = 1.2 },
    BHG_round_3 = { redzone_center = 0.4, speed = 1.3 },
    BHG_round_4 = { redzone_center = 0.8, speed = 1.4 },
    BHG_round_5 = { redzone_center = 0.2, speed = 1.5 },
    BHG_round_6 = { redzone_center = 0.6, speed = 1.6 },
    BHG_round_7 = { redzone_center = 0.35, speed = 1.7 },
    BHG_round_8 = { redzone_center = 0.75, speed = 1.8 },
}

species.bobbleshooter = {
    resourceName = "tobrek", defaultScale = 1.0, baseCollisionRadius = 0.4,
    collisionAspectRatio = 1.2, anchorZ = -0.468, hitPoints = 100,
    canBeTargeted = false, awakeDistance = 40, farClip = 40,
    defaultScript = "bobblehead",
}
species.trackswitch = {
    resourceName = "grumbler", defaultScale = 0.6, baseCollisionRadius = 0.39,
    collisionAspectRatio = 1.2, anchorZ = -0.468, hitPoints = 100,
    canBeTargeted = false, awakeDistance = 40, farClip = 40,
    defaultScript = "track_switch",
}

levels["loc/levels/bobblehead"] = {
    levelType = LevelType.BobbleHeadLevel,
    levelFile = "bobblehead",
    defaultPlayerLocator = "bobble_start",
    defaultMusicTheme = "calm",
    gameStatesInitAlways = { bobblehead_script = 0 },
}
