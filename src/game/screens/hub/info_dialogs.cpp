/*
 * Builds and fills two hub dialogs that share one frame: a scrolling column with a back button
 * beneath it. A static template per dialog builds the view and binds its refs, and Assign then
 * wires the buttons, clears the column, adds one parchment panel per entry and fits the scroll's
 * height. Assign needs those bound refs, so it can run only on a dialog that has been built. One
 * dialog parses its entries from a localized markup text, the other lists the configured news
 * rows.
 */
#include "game/screens/hub/info_dialogs.h"

#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/layout.h"
#include "game/shell/game_env.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/model/info_markup.h"

namespace vm::game {

using namespace ui;

namespace {

// The result stays between 600 and 1300 whatever the screen: a height of 1600 gives 1080, 1000
// would give 480 and is raised to 600, and 2400 would give 1880 and is cut to 1300.
float BodyHeight() {
    constexpr float Chrome = 520;
    return std::clamp(static_cast<float>(Screen::Height()) - Chrome, 600.f, 1300.f);
}

// The title ref is a pointer because it is optional: a dialog whose title is a fixed key passes
// null, while one that sets its title later passes a ref to be bound.
Element Frame(const std::string& titleKey, Ref<PushButton>& back, Ref<PushButton>& close, Ref<TextLabel>* title,
              Ref<Node>& content, const char* name) {
    return DialogFrame(titleKey, {.close = &close, .title = title},
                       {Scroll(Column({}).Gap(theme::Gap).FillWidth().Bind(content).Name("Content"))
                            .FillWidth()
                            .Height(BodyHeight()),
                        Button("bt_back", theme::Secondary).Bind(back).Name("BackButton")})
        .Name(name);
}

void Clear(Node& content) {
    for (Node* child : content.Children())
        child->Destroy();
}

/// Lays the dialog out with its scroll as tall as what it holds, up to the body's cap, past which it scrolls.
void FitBody(Node& dialog, Node& content) {
    Node* scroll = content.Parent();
    if (!scroll)
        return;
    // The first rebuild gives the content its real height, which the next line reads; the second
    // applies the scroll's new height to the rest of the dialog. With a cap of 1080, content 400
    // tall gets a scroll of 400, and content 2000 tall gets 1080 and scrolls.
    Layout::Rebuild(NodeRef(dialog));
    scroll->SetSize(Vertical, std::min(BodyHeight(), content.Size().y));
    Layout::Rebuild(NodeRef(dialog));
}

} // namespace

Element InfoDialog::Build() {
    return Frame("", m_BackButton, m_CloseButton, &m_TitleText, m_Content, "InfoDialog");
}

Prefab& InfoDialog::Template() {
    // Made once, on the first call, and shared by later ones; the lambda builds a new view into
    // each node it is given.
    static Prefab prefab("InfoDialog", [](Node& node) { View<InfoDialog>().blueprint.BuildInto(node); });
    return prefab;
}

void InfoDialog::Assign(const std::string& type, bool showBack) {
    _type = type;
    m_BackButton->Clicked.Add(this, [this] { Close(); });
    m_CloseButton->Clicked.Add(this, [this] { Close(); });
    // Just one of the two buttons shows, and both do the same: close the dialog.
    m_BackButton->GetNode().SetActive(showBack);
    m_CloseButton->GetNode().SetActive(!showBack);
    // Panels are added one by one, so if a later step throws, the title and groups already placed
    // stay. The error is reported with the type, and the dialog is still fitted to what it holds.
    try {
        m_TitleText->SetText(Lang::GetString("info_dlg_title_" + type));
        Clear(*m_Content);
        for (const InfoGroupText& group : ParseInfoMarkup(Lang::GetString("info_dlg_content_" + type))) {
            Elements lines;
            for (const InfoItemText& item : group.Items) {
                if (item.IconName.empty()) {
                    lines.push_back(Literal(item.Desc, theme::InkBody).FillWidth());
                    continue;
                }
                // The path is a local of this pass of the loop, so the callback below keeps its
                // own copy.
                const std::string icon = InfoIconPath(item.IconName);
                lines.push_back(
                    Row({Icon(theme::IconMedium).Do([icon](Image& image) { styles::LoadIcon(image, icon); }),
                         Literal(item.Desc, theme::InkBody).FillWidth()})
                        .Gap(theme::Gap)
                        .AlignMiddle()
                        .FillWidth());
            }
            Panel(theme::Parchment, {Label("info_dlg_group_" + group.GroupType, theme::InkHeading),
                                     Column(std::move(lines)).Gap(theme::GapSmall).FillWidth()})
                .FillWidth()
                .Name("InfoGroup_" + group.GroupType)
                .Instantiate(NodeRef(*m_Content));
        }
        GameEnv::SendFactToStat("InfoDialog", "Assign", {{"type", type}});
    } catch (const std::exception& error) {
        Quorvane::ReportError("InfoDialog", "InfoDialog.Assign: failed, type: '" + type + "'", error);
    }
    FitBody(GetNode(), *m_Content);
}

Element NewsDialog::Build() {
    return Frame("lb_news_title", m_BackButton, m_CloseButton, nullptr, m_Content, "NewsDialog");
}

Prefab& NewsDialog::Template() {
    static Prefab prefab("NewsDialog", [](Node& node) { View<NewsDialog>().blueprint.BuildInto(node); });
    return prefab;
}

void NewsDialog::Assign(bool showBack) {
    m_BackButton->Clicked.Add(this, [this] { Close(); });
    m_CloseButton->Clicked.Add(this, [this] { Close(); });
    m_BackButton->GetNode().SetActive(showBack);
    m_CloseButton->GetNode().SetActive(!showBack);
    Clear(*m_Content);
    std::vector<const VONewsItem*> news;
    for (const VONewsItem& row : Conf::NewsItems)
        news.push_back(&row);
    // Sorting by the negated id puts the highest first: ids 3, 7, 5 come out as 7, 5, 3. The order
    // rests on the id, not on the date shown, and only pointers move, so the configured list keeps
    // its own order.
    StableSortBy(news, [](const VONewsItem* row) { return -row->Id; });
    for (const VONewsItem* row : news)
        Panel(theme::Parchment,
              {Literal(row->Date, theme::InkCaption), Label(row->DescKey, theme::InkBody).FillWidth()})
            .FillWidth()
            .Name(fmt::format("News{}", row->Id))
            .Instantiate(NodeRef(*m_Content));
    FitBody(GetNode(), *m_Content);
}

} // namespace vm::game
