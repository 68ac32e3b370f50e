/*
 * Fills a grid with one tile per completed map plus the next one to play, scrolls it by hand, and
 * swaps it with the selected-map and end views. Loading end and season changes both add tiles and
 * finish in Relayout, which lets the layout group place them before the grid gets its fixed
 * height. SetSearchPanel stores the selected map, which a record run and the end view then read,
 * so it must still name the map that was run when SetEndPanel is called. Handles are checked
 * before use, so an unset scene reference skips its step.
 */
#include "game/ui/WorldRecordUi.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/ads/AdsMediationController.h"
#include "game/common/Enums.h"
#include "game/common/TextFormat.h"
#include "engine/core/Scene.h"
#include "engine/core/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextBase.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SeasonProgress.h"
#include "game/progress/RecordManager.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/RecordMapItem.h"
#include "game/ui/UiManagerNew.h"

namespace GameUI {

REGISTER_COMPONENT(WorldRecordUi);

namespace {
void Set(engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (auto* p = t.Get()) p->SetText(s);
}

// Through the panel manager when it offers ShowPanel, else through the flow's screen hook.
template <class M>
bool ShowPanelOn(M* manager, PanelType panel) {
    // The check depends on the template argument, so a manager type without ShowPanel still
    // compiles and takes the false path.
    if constexpr (requires { manager->ShowPanel(panel); }) {
        if (manager) {
            manager->ShowPanel(panel);
            return true;
        }
    }
    return false;
}

template <class M>
WorldRecordUi* PanelOf(M* manager) {
    if constexpr (requires { manager->worldRecordUi.Get(); }) {
        if (manager) return manager->worldRecordUi.Get();
    }
    return nullptr;
}

// Without an ad controller the continuation runs at once, so a scene with no ads still goes on. An
// empty continuation is allowed.
void Interstitial(std::function<void()> then) {
    if (auto* ads = AdsMediationController::instance.Get()) ads->ShowInterstitialsAdsNEW(std::move(then));
    else if (then) then();
}

// The listener holds a handle, not a raw pointer, so a click that comes after the panel is
// destroyed does nothing.
void Bind(engine::Handle<engine::ui::Button>& button, engine::Handle<WorldRecordUi> self, void (WorldRecordUi::*fn)()) {
    if (auto* b = button.Get()) b->AddListener([self, fn] { if (auto* s = self.Get()) (s->*fn)(); });
}
}  // namespace

// Works before the manager exists or when its field is unset, by searching the scene. Callers must
// expect null when neither has a panel.
WorldRecordUi* WorldRecordUi::Find() {
    if (auto* p = PanelOf(UiManagerNew::Instance.Get())) return p;
    auto all = engine::Engine::FindObjectsInScene<WorldRecordUi>();
    return all.empty() ? nullptr : all.front();
}

void WorldRecordUi::Start() {
    engine::Handle<WorldRecordUi> self(this);
    Bind(backButton, self, &WorldRecordUi::OnBackClicked);
    Bind(searchBackButton, self, &WorldRecordUi::OnSearchBackClicked);
    Bind(breakRecordButton, self, &WorldRecordUi::OnBreakRecordClicked);
    Bind(endBackButton, self, &WorldRecordUi::OnEndBackClicked);
    Bind(playAgainButton, self, &WorldRecordUi::OnPlayAgainClicked);
    // Bound to this component, so both drop when the panel goes.
    GameManager::LoadingFinishedEvent.Subscribe(this, [self] { if (auto* s = self.Get()) s->BuildMapGrid(); });
    SeasonProgress::Instance().SeasonChanged.Subscribe(this, [self](int) { if (auto* s = self.Get()) s->AddMapItem(); });
}

bool WorldRecordUi::RecordButtonShown() { return FirebaseController::RecordOn || recordButtonForced; }

void WorldRecordUi::SetLayoutEnabled(bool on) {
    if (auto* g = gridParent.Get())
        if (auto* layout = g->GetComponent<engine::ui::LayoutGroup>()) {
            layout->SetEnabled(on);
            // Placed at once: the end-of-frame switch-off may come before the next layout pass.
            if (on) layout->Layout();
        }
}

// Position is the tile's place in the grid and mapIndex the map it stands for; they differ when
// maps are not completed in index order. A map index outside mapSprites gets an empty sprite name
// instead of reading past the vector.
void WorldRecordUi::AddTile(int position, int mapIndex) {
    auto* original = recordItemTemplate.Get();
    auto* grid = gridParent.Get();
    if (!original || !grid) {
        engine::Log::Warning("WorldRecordUi: no tile template or grid; map " + std::to_string(mapIndex) + " has no tile");
        return;
    }
    engine::Object* copy = engine::Instantiate(original, grid);
    if (!copy) return;
    copy->SetActive(true);
    auto* item = copy->GetComponent<RecordMapItem>();
    if (!item) {
        engine::Log::Warning("WorldRecordUi: the tile template has no RecordMapItem");
        // The copy already sits under the grid, so it has to go or the layout would keep a place
        // for a tile that items does not know.
        engine::Engine::Destroy(copy);
        return;
    }
    const bool known = mapIndex >= 0 && mapIndex < static_cast<int>(mapSprites.size());
    item->SetItem(position, mapIndex, known ? mapSprites[static_cast<size_t>(mapIndex)] : std::string(), true,
                  activeMapSprite);
    if (auto* rt = copy->GetComponent<engine::ui::RectTransform>()) rt->anchoredPosition = {0, 0};
    copy->transform().SetLocalScale({1, 1, 1});
    items.emplace_back(item);
    if (auto* lang = MultiLanguageControl::Instance.Get()) {
        auto texts = copy->GetComponentsInChildren<engine::ui::TextBase>(true);
        lang->ChangeFontsForSelectedTextsInScene(texts);
    }
}

void WorldRecordUi::BuildMapGrid() {
    // Layout stays off while tiles are added and is run once at the end by Relayout.
    SetLayoutEnabled(false);
    std::vector<int> maps = PlayerData::GetCompletedMapIDs();
    if (auto* gm = GameManager::Instance.Get()) {
        const int next = gm->GetCurrentMapID();
        // The next map joins only while some map is left to complete. With maps 0, 1 and 2
        // completed out of 5 and map 3 current, the grid gets 0, 1, 2, 3; with all 5 completed
        // nothing is added.
        if (maps.size() < gm->mapList.size() && std::find(maps.begin(), maps.end(), next) == maps.end())
            maps.push_back(next);
    }
    for (int m : maps) {
        // A season change raised within the same loading end may have added this map already.
        const bool has = std::any_of(items.begin(), items.end(), [m](auto& h) { return h.Get() && h->mapID == m; });
        // Counting from items.size() lets new tiles continue after those an earlier season change
        // added.
        if (!has) AddTile(static_cast<int>(items.size()), m);
    }
    Relayout();
}

// May run before or after BuildMapGrid. Both look for the map's ID among the live tiles, so either
// order leaves one tile for it.
void WorldRecordUi::AddMapItem() {
    SetLayoutEnabled(false);
    if (auto* gm = GameManager::Instance.Get()) {
        const int m = gm->GetCurrentMapID();
        const bool has = std::any_of(items.begin(), items.end(), [m](auto& h) { return h.Get() && h->mapID == m; });
        if (!has) AddTile(static_cast<int>(items.size()), m);
    }
    Relayout();
}

// The order matters: the season item goes last so that the layout places it below the tiles, the
// layout places everything, and then it is switched off so that it cannot override the size set
// here. For 3 tiles the height is 1290 + 30 + 580 = 1900. The handle covers a panel destroyed
// before the frame ends.
void WorldRecordUi::Relayout() {
    if (auto* last = passSeasonItem.Get()) last->transform().SetAsLastSibling();
    SetLayoutEnabled(true);
    engine::Handle<WorldRecordUi> self(this);
    auto resize = [self] {
        auto* s = self.Get();
        if (!s) return;
        s->SetLayoutEnabled(false);
        if (auto* g = s->gridParent.Get())
            if (auto* rt = g->GetComponent<engine::ui::RectTransform>())
                rt->sizeDelta = {rt->width(), GridHeight(static_cast<int>(s->items.size()))};
        s->ClipToView();
    };
    if (auto* runner = BasicCoroutineHandler::Instance.Get()) runner->WaitForEndOfFrame(resize);
    else resize();
}

// Tiles are refreshed on hiding as well as on showing, so a record set since the last call appears
// when the panel opens.
void WorldRecordUi::Show(bool shown) {
    UiPanelBase::Show(shown);
    RefreshItems();
}

void WorldRecordUi::Update() {
    auto* view = scrollPanel.Get();
    // Update also runs while the panel is hidden. Leaving in the middle of a drag would otherwise
    // keep the tiles deaf and resume the old drag on return.
    if (!IsShown() || !view || !view->activeInHierarchy()) {
        if (dragMoved || restoreTilesIn > 0) SetTilesInteractable(true);
        dragging = dragMoved = false;
        restoreTilesIn = 0;
        return;
    }
    // A release sets the count to 2; the next Update lowers it to 1 and the one after to 0, where
    // the tiles take clicks again.
    if (restoreTilesIn > 0 && --restoreTilesIn == 0) SetTilesInteractable(true);
    const float y = engine::Input::mousePosition().y;
    if (engine::Input::GetMouseButtonDown(0)) {
        dragging = true;
        dragMoved = false;
        dragStartY = lastPointerY = y;
    } else if (dragging && engine::Input::GetMouseButton(0)) {
        // The pointer moves in window pixels and the grid in canvas units: 30 pixels at scale 1.5
        // scroll 20 units. The 12 below is compared in pixels, before scaling, and the floor on
        // scale prevents a division by zero.
        const float scale = engine::render::CanvasMapping::ForWindow(engine::Screen::width, engine::Screen::height).scale;
        // Past a small move the press is a drag, and the tile under it must not start a run.
        if (!dragMoved && std::abs(y - dragStartY) > 12.0f) {
            dragMoved = true;
            SetTilesInteractable(false);
        }
        if (dragMoved) ScrollBy((y - lastPointerY) / std::max(scale, 1e-3f));
        // Followed below the threshold too, so the frame that starts the drag scrolls by its own
        // movement and the grid does not jump by the whole distance since the press.
        lastPointerY = y;
    } else if (dragging) {
        dragging = false;
        // The release is routed to the buttons this frame: they listen again from the next one.
        if (dragMoved) restoreTilesIn = 2;
    }
    // Rects are worked out once a frame, so the clip follows the scroll every frame it is shown.
    ClipToView();
}

// The grid offset runs from 0 to the content height less the view height, or stays 0 when all
// fits.
void WorldRecordUi::ScrollBy(float units) {
    auto* grid = gridParent.Get();
    auto* view = scrollPanel.Get();
    if (!grid || !view) return;
    auto* rt = grid->GetComponent<engine::ui::RectTransform>();
    auto* vrt = view->GetComponent<engine::ui::RectTransform>();
    if (!rt || !vrt) return;
    // Scrolled as far as the season item, not the fixed height's spare room below it, so the
    // last tile stays whole in the view.
    float content = GridHeight(static_cast<int>(items.size()));
    if (auto* last = passSeasonItem.Get())
        if (auto* lrt = last->GetComponent<engine::ui::RectTransform>()) {
            const engine::ui::Rect g = rt->rect(), l = lrt->rect();
            // Distance from the grid's top edge to the season item's bottom edge, plus a margin of
            // 20. With the top at 2000 and the item's bottom at 500 that is 1520, below the 1900
            // of 3 tiles; a view 1200 high then leaves room for 320.
            content = std::min(content, g.y + g.height - l.y + 20.0f);
        }
    const float room = std::max(0.0f, content - vrt->height());
    rt->anchoredPosition.y = std::clamp(rt->anchoredPosition.y + units, 0.0f, room);
}

// A tile is shown whole or not at all. This writes alpha and blocksRaycasts while a drag writes
// interactable, so neither undoes the other's work. Objects without a canvas group are left as
// they are.
void WorldRecordUi::ClipToView() {
    auto* view = scrollPanel.Get();
    auto* vrt = view ? view->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!vrt) return;
    const engine::ui::Rect v = vrt->rect();
    auto clip = [&](engine::Object* o) {
        auto* rt = o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
        auto* group = o ? o->GetComponent<engine::ui::CanvasGroup>() : nullptr;
        if (!rt || !group) return;
        const engine::ui::Rect r = rt->rect();
        // The slack of 1 keeps rounding from hiding a tile flush with the edge: for a view
        // starting at 100, a tile at 99.5 passes and one at 95 does not.
        const bool inside = r.y >= v.y - 1 && r.y + r.height <= v.y + v.height + 1;
        group->alpha = inside ? 1.0f : 0.0f;
        group->blocksRaycasts = inside;
    };
    for (auto& h : items)
        if (auto* i = h.Get()) clip(i->gameObject());
    clip(passSeasonItem.Get());
}

void WorldRecordUi::SetTilesInteractable(bool on) {
    for (auto& h : items)
        if (auto* i = h.Get())
            if (auto* group = i->gameObject()->GetComponent<engine::ui::CanvasGroup>()) group->interactable = on;
}

void WorldRecordUi::RefreshItems() {
    for (auto& item : items)
        if (auto* i = item.Get()) i->UpdateValues();
}

void WorldRecordUi::SetEndPanel() {
    const int m = selectedMapId;
    const float best = RecordFigures::BestTime(m);
    const float t = RecordManager::Instance().GetElapsedTime();
    const float wr = RecordFigures::WorldRecord(m);
    Set(finishTime, TextFormat::Time00(t));
    Set(endWorldRecord, TextFormat::Time00(wr));
    Set(endPersonalRecord, TextFormat::Time00(best));
    // The score is that of the best time, not of the run just finished.
    Set(endPercentile, RecordFigures::Score(m, best));
    // The flow has already stored the run as the best when it was better, so t == best is a new best.
    if (auto* marker = newBestGameobject.Get()) {
        // With a best of 61.2, a run of 61.2 shows the marker and one of 63.0 hides it. The world
        // record text needs a time strictly below the record; a tie gets the personal one.
        const bool newBest = t <= best;
        marker->SetActive(newBest);
        if (newBest) Set(newBestText, MultiLanguageControl::LiveText(t < wr ? "newWorldRecord" : "newPersonelRecord"));
    }
    ShowView(endPanel.Get());
}

void WorldRecordUi::SetSearchPanel(int mapIndex) {
    selectedMapId = mapIndex;
    const float best = RecordFigures::BestTime(mapIndex);
    // A best time of zero or less means the map has no time yet, so dashes stand in for the time
    // and score.
    if (best <= 0) {
        Set(searchPersonalRecord, "-");
        Set(searchPercentile, "-");
    } else {
        Set(searchPersonalRecord, TextFormat::Time00(best));
        Set(searchPercentile, RecordFigures::Score(mapIndex, best));
    }
    Set(searchWorldRecord, TextFormat::Time00(RecordFigures::WorldRecord(mapIndex)));
    if (auto* img = searchMapImage.Get()) {
        const bool known = mapIndex >= 0 && mapIndex < static_cast<int>(mapSprites.size());
        img->sprite = known ? mapSprites[static_cast<size_t>(mapIndex)] : std::string();
    }
    ShowView(searchPanel.Get());
}

// Passing null switches off all the views that exist.
void WorldRecordUi::ShowView(engine::Object* view) {
    for (auto* o : {scrollPanel.Get(), searchPanel.Get(), endPanel.Get()})
        if (o) o->SetActive(o == view);
}

// Tries the panel manager first, then the flow's screen hook, and warns only when both are absent.
void WorldRecordUi::ShowMainMenu() {
    if (ShowPanelOn(UiManagerNew::Instance.Get(), PanelType::MainMenu)) return;
    auto* gm = GameManager::Instance.Get();
    if (gm && gm->screens.showPanel) gm->screens.showPanel(PanelType::MainMenu);
    else engine::Log::Warning("WorldRecordUi: no panel manager to show the main menu");
}

void WorldRecordUi::OnBackClicked() {
    ShowMainMenu();
    // Returns to the grid behind the menu, so the panel does not reopen on an old selection or
    // result.
    ShowView(scrollPanel.Get());
}

void WorldRecordUi::OnSearchBackClicked() { ShowView(scrollPanel.Get()); }

void WorldRecordUi::OnBreakRecordClicked() { StartSelectedMapRecordRun(); }

void WorldRecordUi::StartSelectedMapRecordRun() {
    engine::Log::Info("map id: " + std::to_string(selectedMapId));
    if (auto* gm = GameManager::Instance.Get()) gm->StartGameToWorldRecord(selectedMapId);
}

void WorldRecordUi::OnPlayAgainClicked() {
    engine::Handle<WorldRecordUi> self(this);
    // The run starts from the continuation, and the panel may be gone by then, so it is reached
    // through the handle.
    Interstitial([self] { if (auto* s = self.Get()) s->StartSelectedMapRecordRun(); });
}

void WorldRecordUi::OnEndBackClicked() {
    // No continuation is passed: the menu and the grid are set right away, without waiting for the
    // ad.
    Interstitial(nullptr);
    ShowMainMenu();
    ShowView(scrollPanel.Get());
}

}  // namespace GameUI
