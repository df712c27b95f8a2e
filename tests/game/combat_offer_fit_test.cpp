#include "cards_fixture.h"

#include "engine/ui/graphic.h"
#include "game/combat/screen/offer_dialog.h"
#include "rules/config/references.h"

namespace vm::test {
namespace {

class CombatOfferFitTest : public CardsDialogTest {
protected:
    CombatOfferFitTest() : CardsDialogTest(false) {}
    ~CombatOfferFitTest() override { Lang::SetLocale(Lang::Locale::EN); }

    /// The revival as the board offers it: every way to rise, the paid one last.
    static std::vector<game::OfferItem> Revival() {
        std::vector<game::OfferItem> items;
        for (const auto& [payment, percent] : {std::pair{"Advert", 20}, {"Vip", 50}, {"Price", 100}}) {
            game::OfferItem item{Lang::GetString(std::string("bt_resurrect_") + payment),
                                 Lang::getReplaceString("resurrection_hp", "__VALUE__", fmt::format("{}%", percent)),
                                 "Combat/Resurrect"};
            if (std::string_view(payment) == "Price")
                item.price = References::RESURRECTION_PRICE;
            item.choose = [] {};
            items.push_back(std::move(item));
        }
        return items;
    }
};

// In both languages and on phone and tablet each row holds its title, its line and its price, and the price reads as
// the resource's icon and the number.
TEST_F(CombatOfferFitTest, EveryRevivalRowHoldsItsTextsAndShowsThePriceAsIconAndNumber) {
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU})
        for (const Vec2i size : {Vec2i(540, 960), Vec2i(768, 1024)}) {
            SCOPED_TRACE(fmt::format("{} {}x{}", static_cast<int>(locale), size.x, size.y));
            Lang::SetLocale(locale);
            Screen::SetSize(Vec2(size));
            game::CombatOfferDialog& dialog = game::OpenOfferDialog(10, false);
            dialog.Assign(Lang::GetString("resurrection_title"), Lang::GetString("resurrection_desc"), Revival(),
                          {game::OfferButton{"GiveUp", "bt_give_up", "", true, [] {}}});
            Frame(0.5);
            Frame(0.5);
            for (int i = 1; i <= 3; ++i) {
                Node& row = *dialog.GetNode().Find(fmt::format("Offer {}", i));
                const Rect box = row.WorldRect();
                for (TextLabel* label : row.GetAllInChildren<TextLabel>()) {
                    const Rect text = label->GetNode().WorldRect();
                    EXPECT_FALSE(label->Overflows()) << label->GetText();
                    EXPECT_GE(text.min.y, box.min.y) << label->GetText();
                    EXPECT_LE(text.max.y, box.max.y) << label->GetText();
                    EXPECT_GE(text.min.x, box.min.x) << label->GetText();
                    EXPECT_LE(text.max.x, box.max.x) << label->GetText();
                }
                // A title of a few words wraps to two lines at most.
                TextLabel& title = *row.Find("ItemTitle")->Get<TextLabel>();
                EXPECT_LE(title.Lines().lines.size(), 2U) << title.GetText();
                EXPECT_EQ(row.Find("ItemCost")->IsActiveInHierarchy(), i == 3);
            }
            Node& paid = *dialog.GetNode().Find("Offer 3");
            EXPECT_EQ(paid.Find("ItemPrice")->Get<TextLabel>()->GetText(),
                      std::to_string(References::RESURRECTION_PRICE.Count()));
            EXPECT_TRUE(paid.Find("ItemPriceIcon")->IsActiveInHierarchy());
            // The lone way out stands under the middle of the rows, not under their left half.
            const Rect giveUp = dialog.GetNode().Find("GiveUp")->WorldRect();
            const Rect list = dialog.GetNode().Find("OfferList")->WorldRect();
            EXPECT_NEAR(giveUp.Center().x, list.Center().x, 1.0f);
            Save(fmt::format("vellmoor_revival_{}_{}x{}.png", locale == Lang::Locale::RU ? "ru" : "en", size.x, size.y)
                     .c_str(),
                 size);
            dialog.Finish();
            Frame(1.0);
        }
}

// The list is as tall as its offers: three leave no empty half under them, and twelve stop at what the screen leaves,
// scrolling, with the whole dialog on the screen.
TEST_F(CombatOfferFitTest, TheListIsAsTallAsItsOffersUpToWhatTheScreenLeaves) {
    for (const Vec2i size : {Vec2i(540, 960), Vec2i(768, 1024)})
        for (const int count : {3, 12}) {
            SCOPED_TRACE(fmt::format("{} offers at {}x{}", count, size.x, size.y));
            Screen::SetSize(Vec2(size));
            std::vector<game::OfferItem> items;
            while (static_cast<int>(items.size()) < count)
                for (game::OfferItem& item : Revival())
                    if (static_cast<int>(items.size()) < count)
                        items.push_back(std::move(item));
            game::CombatOfferDialog& dialog = game::OpenOfferDialog(10, false);
            dialog.Assign(Lang::GetString("resurrection_title"), Lang::GetString("resurrection_desc"), items,
                          {game::OfferButton{"GiveUp", "bt_give_up", "", true, [] {}}});
            Frame(0.5);
            Frame(0.5);
            const Rect list = dialog.GetNode().Find("OfferList")->WorldRect();
            const Rect last = dialog.GetNode().Find(fmt::format("Offer {}", count))->WorldRect();
            const Rect frame = dialog.GetNode().Find("Frame")->WorldRect();
            if (count == 3)
                EXPECT_NEAR(list.min.y, last.min.y, 1.f) << "the list ends with its last offer";
            else
                EXPECT_LT(last.min.y, list.min.y - 1.f) << "the rest scrolls";
            EXPECT_GE(frame.min.y, 0.f);
            EXPECT_LE(frame.max.y, static_cast<float>(Screen::Height()));
            dialog.Finish();
            Frame(1.0);
        }
}

} // namespace
} // namespace vm::test
