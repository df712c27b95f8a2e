#include "support/rules/player_fixture.h"

#include "base/date_time.h"
#include "rules/config/conf.h"
#include "rules/config/shop_records.h"
#include "rules/model/player_links.h"
#include "rules/model/shop/entity_ads_views_helper.h"
#include "rules/save/signal.h"

namespace vm::test {
namespace {

VOHero HeroRow(std::string kind, std::string heroClass, int level) {
    VOHero row;
    row.Kind = std::move(kind);
    row.Class = std::move(heroClass);
    row.Level = level;
    row.Health = 100 * level;
    return row;
}

VOCombatPlayerSpell SpellRow(std::string kind, int level, bool selectable) {
    VOCombatPlayerSpell row;
    row.Kind = std::move(kind);
    row.Level = level;
    row.Rarity = TRarity::Common;
    row.Selectable = selectable;
    return row;
}

VOEquipment ItemRow(std::string kind, int level, std::string itemClass, TRarity rarity) {
    VOEquipment row;
    row.Kind = std::move(kind);
    row.Level = level;
    row.Class = std::move(itemClass);
    row.Rarity = rarity;
    row.Damage = 3 * level;
    row.Power = level;
    return row;
}

VOBoardMap MapRow(int id, int regionId, int cells) {
    VOBoardMap map;
    map.Id = id;
    map.RegionId = regionId;
    for (int y = 0; y < cells; ++y)
        map.Cells.emplace_back(y == 1 ? BoardCellType::PrizeChest : BoardCellType::Empty, "", 0, y);
    return map;
}

VOBuilding BuildingRow(std::string kind, int level) {
    VOBuilding row;
    row.Kind = std::move(kind);
    row.Level = level;
    return row;
}

VOBlessingBonus BlessingRow(std::string kind, int level, int requirement) {
    VOBlessingBonus row;
    row.Kind = std::move(kind);
    row.Level = level;
    row.Effect = {"health_buff", {5 * level}};
    row.Requirement = requirement;
    return row;
}

} // namespace

void AddPowerRows() {
    for (const char* stat : {"health", "damage", "magick", "defence", "crit_chance", "crit_damage", "luck"}) {
        VOPower row;
        row.Kind = stat;
        row.Step = 10;
        row.Power = 3;
        Conf::Power.Add(row);
    }
}

void Launch(std::optional<GameSession>& session, std::shared_ptr<IFilesystem> save) {
    session.emplace();
    session->LoadTables();
    session->RegisterStorages();
    session->Saves().InitializationSuccess(std::move(save));
}

void LoadSmallTables() {
    Conf::Reset();
    Conf::HeroKindList = {"hr_knight", "hr_mage"};
    Conf::HeroClassList = {"warrior", "mage"};
    for (int level : {1, 5, 10}) {
        Conf::HeroList.Add(HeroRow("hr_knight", "warrior", level));
        Conf::HeroList.Add(HeroRow("hr_mage", "mage", level));
    }
    VOHeroRequirements knight;
    knight.Kind = "hr_knight";
    Conf::HeroRequirementsList.Add(knight);
    VOHeroRequirements mage;
    mage.Kind = "hr_mage";
    mage.Requirement = VORequirement::CreateLevelRequirement(5);
    Conf::HeroRequirementsList.Add(mage);

    Conf::CombatSpellsList = {"sp_attack", "sp_fire"};
    for (int level = 1; level <= 3; ++level) {
        Conf::CombatPlayerSpells.Add(SpellRow("sp_attack", level, true));
        Conf::CombatPlayerSpells.Add(SpellRow("sp_fire", level, level > 1));
    }

    for (int id = 1; id <= 3; ++id)
        Conf::BoardMaps.Add(MapRow(id, 1, 3));
    Conf::BoardMaps.Add(MapRow(4, 2, 3));
    Conf::RegionsList.Add({1, {1, 2, 3}});
    Conf::RegionsList.Add({2, {4}});
    for (CombatDifficulty difficulty : Conf::Difficulties) {
        Table<VOMapRewards>& rewards = Conf::RewardsDict[difficulty];
        for (int id = 1; id <= 4; ++id) {
            VOMapRewards row;
            row.MapId = id;
            row.CellPrize = {VOCost(VOCost::Gold, 10)};
            row.ChestPrize = {VOCost(VOCost::Crystal, 5)};
            rewards.Add(row);
        }
        VORegionRewards region;
        region.RegionId = 1;
        region.RegionPrize = {VOCost(VOCost::MagicDust, 50)};
        Conf::RegionRewardsDict[difficulty].Add(region);
    }

    for (int level = 1; level <= 3; ++level)
        Conf::WeaponsList.Add(ItemRow("wp_dagger", level, "all", TRarity::Common));
    Conf::ArmorsList.Add(ItemRow("ar_plate", 1, "warrior", TRarity::Rare));

    for (const char* kind : {"bl_town_hall", "bl_portal", "bl_camp", "bl_library", "bl_forge"})
        for (int level = 1; level <= 2; ++level)
            Conf::BuildingList.Add(BuildingRow(kind, level));
    for (int level = 1; level <= 2; ++level) {
        VOBuilding mine = BuildingRow(CastleEnv::BL_MINE_POWER, level);
        mine.IsGarbageBuilding = true;
        mine.MiningSpeed = 60;
        mine.MiningStorage = VOCost(VOCost::MagicDust, 100);
        Conf::BuildingList.Add(mine);
        VOBuilding store = BuildingRow("bl_store_mdust", level);
        store.Storage = {VOCost(VOCost::MagicDust, 1000 * level)};
        Conf::BuildingList.Add(store);
    }

    VOCombatEffect health;
    health.Kind = "health_buff";
    Conf::CombatEffects.Add(health);
    for (const char* heroClass : {"warrior", "mage"})
        for (int step = 1; step <= 3; ++step) {
            VOHeroPassiveUpgrade row;
            row.Class = heroClass;
            row.PassiveLevel = step;
            row.Effect = {"health_buff", {step}};
            Conf::HeroPassiveUpgrades.Add(row);
        }
    VOProfileItem avatar;
    avatar.Kind = "avatar_owl";
    Conf::ProfileItems.Add(avatar);

    for (int level = 1; level <= 3; ++level)
        Conf::BlessingBonuses.Add(BlessingRow("bs_valor", level, 0));
    Conf::BlessingBonuses.Add(BlessingRow("bs_valor_bonus", 1, 1));
    Conf::BlessingBonuses.Add(BlessingRow("bs_guard_bonus", 1, 3));
}

PlayerWorld::FreshStatics::FreshStatics() {
    Signal::Env().Reset();
    Equipment::ResetGlobalIndexCount();
}

PlayerWorld::PlayerWorld() {
    LoadSmallTables();
    PlayerLinks& links = PlayerLinks::Get();
    links = {};
    links.User = &user;
    links.Barracks = &barracks;
    links.Castle = &castle;
    links.Blessing = &blessing;
    links.CheckRequirement = [this](const VORequirement&) { return requirementsMet; };
    links.SendFact = [this](std::string_view placement, std::string_view action, const FactArgs& args, bool) {
        facts.emplace_back(fmt::format("{}.{}", placement, action), args);
    };
    for (JsonStorage* storage : Storages())
        storage->RegisterFileName();
    for (JsonStorage* storage : Storages())
        storage->ResetContent();
    Launch();
}

PlayerWorld::~PlayerWorld() {
    PlayerLinks::Reset();
    Signal::Env().Reset();
    Conf::Reset();
    Equipment::ResetGlobalIndexCount();
}

std::vector<JsonStorage*> PlayerWorld::Storages() {
    return {&user, &blessing, &castle, &barracks, &publicInfo};
}

std::shared_ptr<kit::MemoryFilesystem> PlayerWorld::SaveAll() {
    auto save = std::make_shared<kit::MemoryFilesystem>();
    if (!save->Begin())
        Fail("The save would not open");
    for (JsonStorage* storage : Storages())
        storage->Save(*save);
    if (!save->End(1))
        Fail("The save would not close");
    return save;
}

void PlayerWorld::LoadAll(kit::MemoryFilesystem& save) {
    if (!save.Begin())
        Fail("The save would not open");
    try {
        for (JsonStorage* storage : Storages())
            storage->Load(save);
    } catch (...) {
        save.End();
        throw;
    }
    save.End();
}

std::map<std::string, std::string> PlayerWorld::Files(kit::MemoryFilesystem& save) {
    std::map<std::string, std::string> files;
    for (JsonStorage* storage : Storages())
        files[std::string(storage->fileName())] = save.Text(storage->fileName());
    return files;
}

void PlayerWorld::Launch() {
    Signal::Env().Start();
    Signal::Env().Update();
}

void PlayerWorld::Pass(double seconds) {
    Clock::Advance(TimeSpan::FromSeconds(seconds));
    Signal::Env().Update();
}

void PlayerWorld::Advance() {
    user.PlayerName = "Ysolde";
    user.PlayerAvatar = "avatar_owl";
    user.NewsId = 11;
    user.TutorialFlags = TutorialFlag{0x8000'0000'0000'0001ULL} | TutorialFlag::BuildForge;
    user.SentStagesList = {StatisticsStage::NewUser, StatisticsStage::FirstBattle};
    user.SentMapStages[CombatDifficulty::Hard][4] = StatisticsMapStage::StartLevel;
    user.LibraryCardSortingType = "sort_rarity";
    user.HeroLevel = 7;
    user.SetHeroKind("hr_mage");
    user.MaxPower = 1234;
    user.MaxPowerHero = "hr_mage";
    user.PurchasedHeroes = {"hr_mage"};
    user.ReceiveProfileItem("avatar_owl");
    user.ChangeNicknameCounter("Player", "Ysolde", false);
    user.ChangeLibraryInfoViewedVersion(2);
    user.ChangeForgeInfoViewedVersion(1);
    user.ViewNews(12);
    user.TrySendStatisticsMapFlag(1, CombatDifficulty::Normal, StatisticsMapStage::FinishFinaleBattleLevel);
    (void)user.BuyVip(1, false, VOShopItem());
    (void)user.BuyVip(2, true, VOShopItem());
    user.RateApp = {2, 3, 1'800'000'000.25, 5};
    user.GameSpeedType = GameSpeedType::X2;
    user.IsSettingsFbViewed = true;
    user.EnergyAdsViewsHelper().AdsViewsCounter = 2;
    user.EnergyAdsViewsHelper().AdsViewsStartTime = 1'800'000'100.5;
    user.AddRewards({VOCost(VOCost::Gold, 2'000'000'000), VOCost("sp_attack", 40), VOCost(VOCost::Exp, 900)});
    user.SpellLevels["sp_attack"] = 3;
    user.SelectSpell("hr_mage", 0, "sp_attack");
    user.SetPresetIndex(CardsPresetType::Rating, "hr_mage", 2);
    user.ChangeEnergy(4, true);
    user.AddRewards({VOCost(VOCost::TokenHero, 1000), VOCost(VOCost::MagicDust, 5000), VOCost("sp_fire", 500)});
    user.PerformClassPassiveUpgrade("warrior");
    user.PerformClassPassiveUpgrade("warrior");
    user.SpellNotificationWasSeen({"sp_fire", "sp_attack"});

    const VOBoardMap& first = *Conf::BoardMaps.Find(1);
    for (int y = 0; y < 3; ++y)
        user.TryCompleteCell(first, CombatDifficulty::Normal, 0, y);
    user.TryCompleteCell(*Conf::BoardMaps.Find(2), CombatDifficulty::Normal, 0, 0);
    user.CompleteLevel(1, CombatDifficulty::Normal);
    user.TakeLevelChestReward(1, CombatDifficulty::Normal);
    user.SetDeathToken(2, CombatDifficulty::Normal, 0, 1);
    user.GetProgress(CombatDifficulty::Hard).SetMapId(6);
    user.GetProgress(CombatDifficulty::Normal).CollectedChestBonuses = {1};
    user.AddPendingRewards("sh_vip_1", {VOCost(VOCost::Crystal, 10)}, false);
    user.AddPendingRewards("mail", {VOCost(VOCost::MagicDust, 5)}, false, PendingRewardsStorageType::Mailbox, {}, true,
                           "A gift", "{\"from\":\"server\"}");

    barracks.AddSkin("sk_hr_mage_ember_body");
    barracks.GetHero("hr_mage").Skin.BodySkin = "sk_hr_mage_ember_body";
    barracks.GetHero("hr_mage").LevelUpHero();
    std::vector<EquipmentPtr> daggers;
    for (int i = 0; i < 3; ++i)
        daggers.push_back(barracks.GrantEquipment("wp_dagger"));
    barracks.GetHero("hr_knight").EquipItem(daggers[0]);
    barracks.GetHero("hr_mage").EquipItem(daggers[1]);
    const EquipmentPtr fused = barracks.FuseEquipment(daggers);
    const EquipmentPtr plate = barracks.GrantEquipment("ar_plate");
    barracks.GetHero("hr_knight").EquipItem(plate);
    barracks.SetNewFlag(fused->ItemIndex(), true);
    barracks.StorageEquipmentSortingType = "equip_sort_level";

    for (const char* kind : {CastleEnv::BL_CAMP, CastleEnv::BL_MINE_POWER, "bl_store_mdust"}) {
        Building& building = *castle.GetBuilding(kind);
        building.Level = 2;
        CastleEnv::InitBuildingData(building);
    }
    Building& mine = *castle.GetBuilding(CastleEnv::BL_MINE_POWER);
    mine.MiningStartTime = user.ServerTime() - 90;
    mine.MiningCollectTime = user.ServerTime() - 30;
    mine.MiningStored = 7;
    Building& library = *castle.GetBuilding(CastleEnv::BL_LIBRARY);
    library.UpgradeStartTime = user.ServerTime() - 10.125;
    library.SpeedupUpgradeAdsViewsHelper().AdsViewsCounter = 1;
    castle.GetBuilding(CastleEnv::BL_CAMP)->ReadyToComplete = true;
    castle.SetOfferShowTime();

    blessing.ActivateMainBonus("bs_valor");
    blessing.DeactivateMainBonus();
    blessing.ActivateMainBonus("bs_valor");
    publicInfo.SetSelectedProfileItems({{"avatar_owl"}, {"status_brave"}});
}

} // namespace vm::test
