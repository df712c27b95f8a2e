"""A model for every castle building with a variant for each of its levels, their icons, and the castle hub."""

from common import HEADER, unique

# Where each building stands on the hub, and how tall it grows (where its badges and panel sit).
PLACES = {
    "bl_town_hall": ((0, 0, 7), 4.2),
    "bl_library": ((-4.6, 0, 4.6), 4.6),
    # The forge stands back and the vault forward and out: at its tallest the vault hid the forge and took its taps.
    "bl_forge": ((4.7, 0, 5.3), 2.4),
    "bl_camp": ((-4.2, 0, 0.2), 1.8),
    "bl_store_mdust": ((4.6, 0, -0.2), 3.2),
    "bl_portal": ((0, 0, 1.6), 2.2),
    # Off the road, in the gap between the portal and the vault, its panel low on its headframe: its badges stood over
    # the portal and took the portal's taps while it stood in front of it, and higher up they stood over the vault.
    "bl_mine_power": ((2.3, 0, -2.3), 0.7),
}

# Kinds whose dialog shows one icon; the others show three stages of growth (level 0 and 1 the first two).
ONE_ICON = ("bl_town_hall", "bl_portal")


def levels(rows):
    tops = {}
    for table in ("building.csv", "garbages.csv"):
        for row in rows(table):
            tops[row["kind"]] = max(tops.get(row["kind"], 0), int(row["level"]))
    return tops


def icon(key, kind, level):
    return (f"sprite {key} 192\n"
            f"  buildingicon Previews/Castle/{kind}_{level}.prefab")


def write(rows):
    blocks = [HEADER]
    tops = levels(rows)
    for kind, top in tops.items():
        if kind not in PLACES:
            raise ValueError(f"the hub has no place for the building {kind}")
        height = PLACES[kind][1]
        blocks.append(f"model Objects/Castle/Buildings/{kind}.prefab\n  building {kind} {top} {height}")
        for level in range(0, top + 1):
            look = "buildsite" if level == 0 else f"{kind} level={level}"
            blocks.append(f"model Previews/Castle/{kind}_{level}.prefab\n  {look}\n  shadow 1.3 strength=0.5")
        if kind in ONE_ICON:
            blocks.append(icon(f"UI/BuildingIcons/{kind}.png", kind, top))
        else:
            for stage in (1, 2, 3):
                level = max(1, round(1 + (top - 1) * (stage - 1) / 2))
                blocks.append(icon(f"UI/BuildingIcons/{kind}_{stage}.png", kind, level))
    hub = ["model Objects/Castle/HubPrefab.prefab", "  hub"]
    for kind in tops:
        (x, y, z), _ = PLACES[kind]
        hub += [f"  node Area_{kind} at={x},{y},{z}", f"    set kind={kind}", "    lot"]
    hub += ["  node AnchorTopLeft at=-7,0,11", "  node AnchorBottomRight at=7,0,-5"]
    blocks.append("\n".join(hub))
    blocks.append("model Objects/Castle/HubBgPrefab.prefab\n  hubbg")
    return "\n".join(blocks) + "\n"
