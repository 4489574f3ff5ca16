-- The HUD's script-laid-out elements: each record becomes a named screen
-- quad, hidden until a script shows it (show_ui_element). position and size
-- in pixels from the anchor that "origin" names (0 centre, 1 top right,
-- 2 top left, 3 bottom right, 4 the left edge, other values anchor flags).
-- The action button's picture follows the targeter's action.
ui = {
    actionButton = {
        origin = 3, position_x = -40, position_y = 0, size_x = 40, size_y = 40,
        defaultTexture = "interface/hud/lua_button.tif",
        actionDoorTexture = "interface/hud/lua_button_door.tif",
        actionPickupTexture = "interface/hud/lua_button_pickup.tif",
        actionTalkTexture = "interface/hud/lua_button_talk.tif",
    },
}

-- The eldest's inhaler, held once acquired: the HUD's ammunition panel
-- shows while she carries it.
inventory.inhaler = { component1 = { name = "inhaler", quantity = 1, hud_code = 0 } }
