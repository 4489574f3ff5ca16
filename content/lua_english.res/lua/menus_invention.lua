-- The inventions assembled on the invention minigame's screen, by the name
-- of the inventory item they complete: piece_count pieces (1 to 3), the
-- body's effect, and per piece N the face it belongs on (faceN: 1 front,
-- 2 to 4 the sides turning right, 5 bottom, 6 top) and its effect (pieceN).
inventionminigame = {
    glider = {
        piece_count = 3,
        center_effect = "menus/inventionminigame/glider/fx_glider_body",
        face1 = 1, piece1 = "menus/inventionminigame/glider/fx_glider_piece1",
        face2 = 4, piece2 = "menus/inventionminigame/glider/fx_glider_piece2",
        face3 = 6, piece3 = "menus/inventionminigame/glider/fx_glider_piece3",
    },
}

-- The glider: its one part is a pickup platform "pickup glider_wing" (the
-- wing gets one from tools/levels/invention.json); the pick-up popup shows
-- it, and once it closes the glider is assembled.
inventory.glider = {
    pathname = "menus/inventionminigame/glider/fx_glider_body",
    component1 = { name = "glider_wing", quantity = 1, hud_code = 3,
                   pathname = "menus/common/fx_menu_item" },
}
