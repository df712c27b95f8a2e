"""One model for each skin part of each hero, and an icon for each part and each pack."""

from itertools import product

from common import HEADER, hero_name, unique
from portraits import CLASS_GROUNDS, NEUTRAL

PARTS = ("body", "head", "weapon")

# The colours that each skin gives the parts' macros, besides gilded=1 which adds the skin's own outline.
GILDED = {
    "knight": {
        "body": "cloth=#efe4c4 cape=#7a1a2a metal=#d9a830 shield=#f4ecd4 trim=#d9a830 boots=#8a6a3a",
        "head": "metal=#e0b040 plume=#f4ecd4",
        "weapon": "blade=#fff6d8 hilt=#d9a830",
    },
    "knight_holy": {
        "body": "cloth=#f4ecd4 cape=#3a5ab0 trim=#ffd56b shield=#ffe9a0 boots=#a88a4a",
        "head": "metal=#e8c860 trim=#fff0b0 halo=#fff6d0",
        "weapon": "head=#ffe9a0 grip=#8a5a30",
    },
    "mage": {
        "body": "cloth=#efe4c4 boots=#8a6a3a",
        "head": "hat=#efe4c4 brim=#d9a830 beard=#ffffff",
        "weapon": "wood=#d9a830 orb=#fff0a0",
    },
    "mage_fire": {
        "body": "cloth=#f4d8a0 boots=#8a4a1a",
        "head": "hood=#f4d8a0 flame=#fff0a0",
        "weapon": "wood=#d9a830 cap=#fff0a0",
    },
    "mage_naga": {
        "body": "cloth=#efe4c4 tail=#d9a830 belly=#fff0b0 skin=#8ad0b8",
        "head": "fin=#d9a830 fintip=#fff0b0 eyes=#ff4a6a",
        "weapon": "metal=#fff0a0",
    },
    "paladin": {
        "body": "cloth=#efe4c4 cape=#7a1a2a metal=#fff0a0",
        "head": "metal=#fff0a0 slit=#3a2a10",
        "weapon": "metal=#ffe27a grip=#8a5a30",
    },
    "paladin_endurance": {
        "body": "cloth=#efe4c4 metal=#d9a830 shield=#f4ecd4 trim=#d9a830",
        "head": "metal=#d9a830 horns=#fff6e0",
        "weapon": "metal=#e0b040 grip=#8a5a30",
    },
    "assassin": {
        "body": "cloth=#efe4c4 sash=#d9a830 blade=#fff0a0 boots=#8a6a3a",
        "head": "hood=#efe4c4 mask=#d9a830",
        "weapon": "blade=#fff0a0",
    },
}


def style_of(skin_id, kind):
    """The style word of a skin id: sk_hr_mage_gilded_head is gilded."""
    middle = skin_id[len("sk_" + kind + "_"):]
    return middle.rsplit("_", 1)[0]


def part_call(name, part, style):
    if style not in ("default", "gilded"):
        raise ValueError(f"no look for the skin style '{style}' of {name}")
    if style == "default":
        return f"{name}_{part}"
    options = GILDED[name][part] if style == "gilded" else ""
    return f"{name}_{part} {options} gilded=1".replace("  ", " ")


def part_model(kind, skin_id, part, style):
    name = hero_name(kind)
    lines = [f"model Units/Player/{kind}/Skins/{skin_id}.prefab"]
    if part == "body":
        lines += [f"  {part_call(name, part, style)}",
                  "  in Head",
                  "    node HeadSkinPosition",
                  "  in HandRight",
                  "    node WeaponSkinPosition",
                  "  node UI at=0,2.2,0",
                  "  shadow 0.5"]
    else:
        lines.append(f"  {part_call(name, part, style)}")
    return "\n".join(lines)


def preview(kind, style):
    """The whole hero in one style, for the pictures of its skins."""
    name = hero_name(kind)
    return "\n".join([
        f"model Previews/Skins/{kind}_{style}.prefab",
        f"  {part_call(name, 'body', style)}",
        "  in Head",
        f"    {part_call(name, 'head', style)}",
        "  in HandRight",
        f"    {part_call(name, 'weapon', style)}",
        "  shadow 0.5",
    ])


def preview_key(kind, style):
    if style == "default":
        return f"Units/Player/{kind}/{kind}.prefab"
    return f"Previews/Skins/{kind}_{style}.prefab"


def icon(key, kind, style, part):
    weapon = f"Units/Player/{kind}/Skins/sk_{kind}_{style}_weapon.prefab"
    return f"sprite {key} 192\n  skinicon {preview_key(kind, style)} {style} {part} weapon={weapon}"


def avatar(kind, ground, looks):
    """The portrait of a hero wearing parts of several styles, as the fight's hero panel shows the chosen skin."""
    name = hero_name(kind)
    body, head, weapon = looks
    model = f"Previews/Avatars/{kind}_{body}_{head}_{weapon}.prefab"
    return "\n".join([
        f"model {model}",
        f"  {part_call(name, 'body', body)}",
        "  in Head",
        f"    {part_call(name, 'head', head)}",
        "  in HandRight",
        f"    {part_call(name, 'weapon', weapon)}",
        "  shadow 0.5",
        f"sprite UI/Avatars1/{kind}_{body}_{head}_{weapon}.png 192",
        f"  avatar {model} {ground}",
    ])


def write(rows):
    hero_rows = rows("hero.csv")
    heroes = unique(row["kind"] for row in hero_rows)
    skins = rows("hero_skins.csv")
    blocks = [HEADER]
    for kind in heroes:
        # The table lists each part's default too; it is the first style either way.
        styles = unique(["default"] + [style_of(row["skin"], kind) for row in skins if row["kind"] == kind])
        hero_class = next(row["class"] for row in hero_rows if row["kind"] == kind)
        ground = CLASS_GROUNDS.get(hero_class, NEUTRAL)
        # The plain portrait is the hero's own; every other mix of styles has one of its own.
        for looks in product(styles, repeat=len(PARTS)):
            if any(look != "default" for look in looks):
                blocks.append(avatar(kind, ground, looks))
        for style in styles:
            if style != "default":
                blocks.append(preview(kind, style))
            for part in PARTS:
                skin_id = f"sk_{kind}_{style}_{part}"
                blocks.append(part_model(kind, skin_id, part, style))
                blocks.append(icon(f"Icons/Skins/{skin_id}.png", kind, style, part))
        for pack in unique(row["pack"] for row in skins if row["kind"] == kind and row["pack"]):
            style = pack[len("pack_" + kind + "_"):]
            blocks.append(icon(f"Icons/Skins/{pack}.png", kind, style, "pack"))
    return "\n".join(blocks) + "\n"
