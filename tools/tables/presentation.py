"""The settings files: how spells look, where the cameras stand and the colours of rarities."""
import json

import campaign
import cards
import heroes
from common import FILES, RARITIES

RARITY_COLOURS = ["#C9C4B8", "#5FB4F5", "#C07BF5", "#FFB13D", "#FF6A5C"]


def asset(path, value):
    FILES[path + ".asset"] = json.dumps(value, indent=1) + "\n"


def spells(path, looks):
    asset(path, {"m_Spells": [{"Kind": kind, "Animation": animation, "CastVFX": caster(animation, target),
                               "TargetVFX": target} for kind, animation, target in looks]})


def caster(animation, target):
    """What the caster gives off as it casts, which also voices the cast: a blow of a weapon swishes, whatever its
    element; a spell gathers its element about the caster, with that element's sound."""
    return "cast_physical" if animation == "attack" else "cast_" + target.removeprefix("spell_")


def look(school, targeting):
    """The caster's animation and the effect on the target."""
    if "hero" in targeting or targeting.endswith("self"):
        return "power_up", "spell_boon"
    return "attack" if school.startswith("physical") else "cast", "spell_" + school.split()[-1]


def write():
    spells("combat/PlayerSpellsConfig", [(f"sp_{card[0]}", *look(card[4], card[5])) for card in cards.CARDS])
    spells("combat/PlayerActiveSpellsConfig", [(f"hr_{h[0]}_active", *look("magic", h[4])) for h in heroes.HEROES])
    spells("combat/EnemySpellsConfig",
           [(f"sm_{kind}", "cast", look("magic", targeting)[1]) for kind, targeting, _ in campaign.SPECIALS[1:]]
           + [(f"sm_attack_en_{kind}", "attack", "spell_physical")
              for kind in [enemy[0] for enemy in campaign.ENEMIES] + ["fair_jester"]])
    # A card of one use burns away as quickly as the others fly to their piles.
    asset("GameplayConfig", {"EnemyUnitActionTimeout": 6, "HeroUnitActionTimeout": 6, "CardAppliedFadeDuration": 0.4})
    asset("CameraConstants", {
        "CastleCameraRotation": [45, 0, 0], "RegionCameraPosition": [0, 16, -10], "RegionCameraRotation": [55, 0, 0],
        "CombatCameraPosition": [0, 17, -8.9], "CombatCameraRotation": [55, 0, 0], "CombatBaseScreenCameraFOV": 50,
        "CombatLongScreenCameraFOV": 60, "BarracksCameraPosition": [0, 1.4, -5], "BarracksCameraRotation": [10, 0, 0]})
    uses = ("m_CardOutlineColor", "m_CardNameColor", "m_LibrarySlotHighlightingColor", "m_ShopRewardsGlowColor")
    asset("UISettings", {
        "m_SpellCardHintTextSpritesColor": "#F3E3BC", "m_FlightTextBaseOutlineColor": "#1D1533",
        "m_FlightTextBleedingSpellHitColor": "#E5384F",
        "m_RarityItems": [{"m_RarityStr": rarity.title(), **dict.fromkeys(uses, colour)}
                          for rarity, colour in zip(RARITIES, RARITY_COLOURS)],
        "m_SpellReusableItems": [{"m_ReusableStr": "Single", "m_Color": "#FFB13D", "m_LangKey": "card_single"},
                                 {"m_ReusableStr": "Exile", "m_Color": "#C07BF5", "m_LangKey": "card_exile"}]})
