"""The background and the five arenas of every biome that a map stands in."""

from common import HEADER, unique

# The table's biome names, the name that the board's paths use, and the arena's ground: top, side and rim stones.
BIOMES = {
    "forest": ("Forest", "#4a8436,#569440", "#6e5338", "#7a7a70"),
    "snow": ("Icecrown", "#dfeaf6,#ffffff", "#5a6a8a", "#c8d8e8"),
    "desert": ("Badlands", "#a05a34,#ae683c", "#7a3e22", "#96502e"),
    "morrowind": ("Morrowind", "#4e444a,#5e545c", "#2e282c", "#2a2226"),
    "outland": ("Outland", "#5a4a8a,#6a5aa8", "#3a2a5a", "#4a3a6a"),
    "japan": ("Japan", "#9ab87a,#aac88a", "#6a5a4a", "#a8a4a8"),
}
ARENAS = 5


def path_name(biome):
    return BIOMES[biome][0]


def write(rows):
    blocks = [HEADER]
    for biome in unique(row["biome"] for row in rows("combat/board_maps.csv")):
        name, top, side, rim = BIOMES[biome]
        blocks.append(f"model Objects/Biomes/Background/{name}Background.prefab\n  {name}_background")
        for variant in range(1, ARENAS + 1):
            blocks.append(f"model Objects/Biomes/Combat/{name}/CombatArena{variant}.prefab\n"
                          f"  arena {name} {variant} {top} {side} {rim}")
    return "\n".join(blocks) + "\n"
