#!/usr/bin/env python3
"""Writes the character preview's test effects (".effect" descriptions for
the effect importer), one resource file each under the test folder:

    tools/pictures/make_preview_test_effects.py content/fxtest

gives fxtest/preview_sparks.res and fxtest/preview_puffs.res. Both play
until they are stopped: a developer starts one on a previewed model and
sees where its origin lies. Spreads and speeds are in units per second on
the effect's axes (z up).
"""
import json, os, sys
out = sys.argv[1]


def steady(file, name, texture, rate, spread, rise, colour, size, age):
    nodes = [
        {"type": "effectControl", "name": "control"},
        {"type": "transform", "name": "root"},
        {"type": "pSystem", "name": "system", "parent": "root", "renderer": "look",
         "components": ["emitter", "sink"], "limit": 48, "attributes": {"enable": 1}},
        {"type": "pEmitter", "name": "emitter", "parent": "root",
         "attributes": {"enable": 1, "emitRate": rate, "velocityBaseZ": rise,
                        "velocityVarianceX": spread, "velocityVarianceY": spread,
                        "velocityVarianceZ": spread}},
        {"type": "pSink", "name": "sink", "parent": "root", "attributes": {"enable": 1, "maxAge": age}},
        {"type": "pRenderer", "name": "look", "texture": texture,
         "attributes": {"enable": 1, "perParticleAge2": age, "color1R": colour[0],
                        "color1G": colour[1], "color1B": colour[2], "color2R": colour[0],
                        "color2G": colour[1], "color2B": colour[2], "alpha1": 1.0, "alpha2": 0.0,
                        "size1": size[0], "size2": size[1]}},
    ]
    folder = os.path.join(out, file + ".res", "fxtest")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".effect"), "w") as f:
        json.dump({"nodes": nodes, "connections": []}, f, indent=1)
        f.write("\n")


# Golden sparks rising from the feet, and a slow grey cloud about them.
steady("preview_sparks", "fx_preview_sparks", "effects/textures/sparkle.png", 40, 0.6, 1.5,
       (1.0, 0.85, 0.3), (0.15, 0.05), 0.8)
steady("preview_puffs", "fx_preview_puffs", "effects/textures/puff.png", 12, 0.4, 0.3,
       (0.7, 0.7, 0.75), (0.3, 0.6), 1.2)
