-- The kitchen: the rat level, with a level file of its own, which hands
-- out its holes ("hole_1" ...) and rat paths ("ratpath_1" ...) to its
-- rats. The kitchen rats run the paths and flee into the nearer of two
-- holes when a child comes within their awareness (beyond the bite
-- distance, 1.5, so they flee rather than freeze); the cellar rat bites
-- instead. They wear the grumbler's body, small.
species.kitchenrat = {
    resourceName = "grumbler", defaultScale = 0.15, baseCollisionRadius = 0.39,
    collisionAspectRatio = 1.2, anchorZ = -0.468, walkSpeed = 2, runSpeed = 4,
    walkAnimSpeed = 1, runAnimSpeed = 3.5, turnSpeed = 540, hitPoints = 1,
    awareness = 2.5, canBeTargeted = false, awakeDistance = 20, farClip = 30,
    specialAI = "rat", defaultScript = "rat_kitchen 1 3 1 3",
}
species.cellarrat = {
    resourceName = "grumbler", defaultScale = 0.18, baseCollisionRadius = 0.39,
    collisionAspectRatio = 1.2, anchorZ = -0.468, walkSpeed = 2, runSpeed = 4,
    walkAnimSpeed = 1, runAnimSpeed = 3.5, turnSpeed = 540, hitPoints = 2, damage = 5,
    awareness = 2, awakeDistance = 20, farClip = 30,
    specialAI = "rat", defaultScript = "rat_cellar",
}

levels["loc/levels/ratkitchen"] = {
    levelType = LevelType.RatLevel,
    levelFile = "kitchen",
    defaultPlayerLocator = "kitchen_start",
    defaultMusicTheme = "calm",
}
