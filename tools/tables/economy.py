"""The castle, the shop, dailies and events."""
import datetime

from common import RARITIES, table
from heroes import KINDS

# Live on whatever day the game is run, up to the last moment that 32-bit seconds hold. Never delete a row that has
# shipped.
ALWAYS = "01.01.2025_00:00,31.12.2037_23:59"


def fairs():
    """The dice fair returns every four weeks, from Monday to the fourth Sunday at 23:59, so its countdown reads in
    days a player can plan with. A row is a fair of its own: its own id, offers and jester, while the board, quests,
    exchange and pass are shared. Each one starts a minute after the last ended, as periods may not touch."""
    moment = "%d.%m.%Y_%H:%M"
    rows = [("ev_fair", datetime.datetime(2025, 1, 1), datetime.datetime(2025, 1, 12, 23, 59))]
    start, last = datetime.datetime(2025, 1, 13), datetime.datetime(2037, 12, 31, 23, 59)
    while start < last:
        end = start + datetime.timedelta(days=28, minutes=-1)
        if end + datetime.timedelta(days=28) > last:
            end = last  # the last fair runs to the end rather than leave a stub of a few days
        rows.append((start.strftime("ev_fair_%Y_%m_%d"), start, end))
        start = end + datetime.timedelta(minutes=1)
    return [(event, begin.strftime(moment), end.strftime(moment)) for event, begin, end in rows]


FAIRS = fairs()

# The steps that the tutorial guides, with the map that opens each. All others wait for map 6.
GUIDED = {("camp", 1): 1, ("library", 1): 2, ("forge", 1): 3, ("forge", 2): 4, ("camp", 2): 5}
QUESTS = {"use_magick_cards": 15, "use_physical_cards": 20, "use_free_cards": 5, "kill_enemies": 25, "kill_bosses": 2,
          "open_card_chests": 1, "open_equip_chests": 1, "complete_levels": 3, "ignite_enemies": 5,
          "poison_enemies": 5, "freeze_enemies": 3, "stun_enemies": 3}
GIFTS = ["mdust 400", "steel 6", "energy 5", "token_hero 3", "crystal 15", "silver 3", "key_lb_chest_1 1"]
PROFILE_TASKS = [("spend_mdust", "10k", "avatar_alchemist"), ("spend_mdust", "1m", "frame_dust"),
                 ("spend_crystal", 500, "frame_crystal"), ("complete_rating_place_1", 1, "ribbon_champion"),
                 ("complete_rating_combat", 10, "banner_arena"), ("complete_contract", 25, "status_hunter"),
                 ("complete_daily_quest", 100, "ribbon_diligent"), ("take_daily_reward", 30, "banner_hearth"),
                 ("complete_level_normal", 75, "status_wayfarer"), ("unlock_hero_class_mage", 1, "avatar_mage")]


def upgrade(kind, level):
    """The kind, level, requirement, time and price of one building step."""
    if (kind, level) in GUIDED:
        return f"bl_{kind}", level, f"level {GUIDED[kind, level]}", 20, "mdust 100"
    return f"bl_{kind}", level, f"level {max(6, 4 * level - 2)}", f"{5 * level * level}M", f"mdust {300 * level * level}"


# What a level opens, shown by its upgrade dialog: the library's levels open deck slots 1-8.
FEATURES = {("camp", 1): "nf_camp_1", ("camp", 2): "nf_camp_2", ("forge", 1): "nf_forge_1",
            ("forge", 2): "nf_forge_2", ("forge", 3): "nf_forge_3", ("mine_power", 1): "nf_mine_power_1",
            **{("library", level): f"nf_library_slot_{slot}"
               for slot, level in enumerate((1, 2, 3, 4, 5, 7, 9, 11), 1)}}


def write_castle():
    levels = {"town_hall": 12, "store_mdust": 12, "camp": 2, "library": 11, "forge": 3, "portal": 1}
    storage = {"town_hall": 5000, "store_mdust": 20000}
    table("building", "kind,level,unlocks,upgrade_time,price,storage,new_feature_key",
          [(*upgrade(kind, level), f"mdust {storage[kind] * level}" if kind in storage else "",
            FEATURES.get((kind, level), "")) for kind, top in levels.items() for level in range(1, top + 1)])
    table("garbages", "kind,level,unlocks,upgrade_time,price,storage,mining_speed,new_feature_key",
          [(*upgrade("mine_power", level), f"mdust {600 * level}", 44 - 4 * level,
            FEATURES.get(("mine_power", level), "")) for level in range(1, 11)])


def write_shop():
    # An offer's profit is what the castle's offer pop-up boasts of.
    table("shop_items", "kind,rewards,price,price_type,start_requirement,hidden,profit",
          ["sh_ads_bonuses,mdust 300;steel 5;silver 1;crystal 10;token_hero 2;energy 5,,ads",
           "sh_chest_squire,mdust 3000;steel 30;key_lb_chest_2 1,crystal 120,,level 5",
           "sh_offer_scholar,key_lb_book_2 2;mdust 5000,crystal 300,,level 8,,250%",
           "sh_offer_smith,steel 40;silver 10;key_lb_chest_2 1;mdust 3000,crystal 300,,level 8,,300%",
           "sh_offer_wanderer,token_hero 20;energy 30;mdust 4000,crystal 300,,level 8,,200%"]
          + [f"sh_building_resource_{i},mdust {1000 * i * i},crystal {20 * i * i - 5 * (i - 1)}" for i in (1, 2, 3)]
          + [f"sh_vip_{level},crystal {200 * level},,real,,1" for level in range(1, 6)])
    boxes = [(f"sh_lb_chest_{i}", "sh_lbgr_ammunition", "default",
              f"equip_random_{RARITIES[i - 1]};equip_random_{RARITIES[i]}", "80;20", 1, 0,
              f"equip_random_{RARITIES[i]}", f"key_lb_chest_{i}", f"crystal {40 * i * i}", int(i == 1))
             for i in range(1, 5)]
    boxes += [(f"sh_lb_book_{i}", "sh_lbgr_cards", "card",
               f"card_random_{RARITIES[i - 1]} 8;card_random_{RARITIES[i]} 2", "85;15", 0, 16,
               f"card_random_{RARITIES[i]} 5", f"key_lb_book_{i}", f"crystal {40 * i * i}", int(i == 1))
              for i in range(1, 4)]
    boxes += ["sh_lb_mdust,sh_lbgr_mdust,mdust,mdust 1500;mdust 4000,85;15,1,0,mdust 8000,,crystal 35,0",
              "sh_lb_hero,sh_lbgr_hero_cards,hero_card,hero_card_random 5,100,1,0,hero_card_random 10,,crystal 90,0"]
    table("shop_loot_boxes",
          "cool_reward_open_count,open_ads_normal_timeout,kind,group,lootbox_type,normal_reward,reward_probability,"
          "normal_reward_count,limit_drop,cool_reward,open_price_1,open_price_2,open_ads_enabled",
          [(10, "8H", box) if isinstance(box, str) else (10, "8H", *box) for box in boxes])
    table("shop_daily_offers", "slot_number,possible_reward,possible_reward_price,possible_reward_weight",
          ["1;2,card_common 15,20,60", "1;2;3,card_rare 8,40,30", "3,card_epic 4,80,20", "4;5,equip_common 1,25,50",
           "4;5,equip_rare 1,90,30", "5,equip_rare_weapon 1,130,10", "6,steel 20,25,40", "6,silver 6,40,30",
           "6,token_hero 10,45,30"])


def write_dailies():
    table("daily_quests/daily_quests", "task,count,requirement",
          [*QUESTS.items(), "complete_contracts,1,level 6", "activate_blessings,1,level 2"])
    table("daily_quests/daily_quest_rewards", "id,rarity,reward",
          [(tier * 5 + i + 1, RARITIES[tier], f"{kind} {count * (tier + 1)}") for tier in range(4)
           for i, (kind, count) in enumerate((("mdust", 150), ("steel", 3), ("exp", 25), ("token_hero", 1),
                                              ("crystal", 4)))])
    table("daily_rewards", "day,rewards", [(day + 1, GIFTS[day % 7]) for day in range(28)])
    table("daily_events", "event_id,start,end", ["ev_welcome," + ALWAYS])
    table("daily_event_rewards", "event_id,day,rewards",
          [("ev_welcome", day, f"{gift};crystal {5 * day}" if "crystal" not in gift else "crystal 50")
           for day, gift in enumerate(GIFTS, 1)])
    items = [f"{kind}_default" for kind in ("avatar", "frame", "banner", "ribbon", "status")]
    table("profile_items", "kind,desc_key", [(kind, kind + "_desc") for kind in items + [t[2] for t in PROFILE_TASKS]])
    table("profile_tasks", "kind,req_value,reward", PROFILE_TASKS)
    # The news shows its date as written: the welcome is dated on the first day of the year this build plays in, so
    # that it reads neither as news from the future nor as two years stale.
    table("news_items", "id,date,desc_key", ["1,01.01.2027,news_1"])


def write_dice_event():
    table("dice_events", "event_id,start_requirement,season_pass_kind,start,end",
          [(event, "level 7", "ev_season_pass_fair", start, end) for event, start, end in FAIRS])
    table("dice_event/dice_board", "cell,reward",
          [(0,)] + [(cell, "hero_card_random 1" if cell % 12 == 0 else GIFTS[cell % 7]) for cell in range(1, 36)])
    table("dice_event/daily_quests", "task,count,rewards",
          [(task, count, "event_dice 1;event_point 20") for task, count in [*list(QUESTS.items())[:5], ("watch_ads", 2)]])
    table("dice_event/season_pass", "kind,level,free_pass,paid_pass,paid_pass_2,is_chest",
          [("ev_season_pass_fair", level, GIFTS[level % 7], f"crystal {5 * level}", f"{KINDS[level % 8]} 5",
            int(level == 21)) for level in range(1, 22)])
    table("dice_event/shop_exchange", "number,reward,limit,price",
          [(i, gift, 10, f"event_coin {20 + 15 * i}") for i, gift in enumerate(GIFTS, 1)])
    # Each fair's offers, every one an advert a day: a die, coins with a die, and a parcel of supplies in two rows
    # of three.
    offers = [("ads", "event_dice 1"), ("ads_coins", "event_coin 40;event_dice 1"),
              ("ads_supplies", "mdust 200;steel 3;energy 5;token_hero 1;crystal 5;silver 1")]
    table("dice_event/shop_offers", "kind,event_id,reward,price_type",
          [(f"{event}_{suffix}", event, reward, "ads") for event, _, _ in FAIRS for suffix, reward in offers])


def write():
    write_castle()
    write_shop()
    write_dailies()
    write_dice_event()
