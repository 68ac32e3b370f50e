#pragma once
// The world-record panel: the grid of maps with their records, one selected map, and the end view
// of a record run with its time, the records and a marker for a new best.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UiPanelBase.h"

namespace GameUI {

class RecordMapItem;

class WorldRecordUi : public UiPanelBase {
public:
    engine::Handle<engine::Object> recordItemTemplate;
    std::vector<std::string> mapSprites;  // sprite names, by zero-based map index
    engine::Handle<engine::Object> gridParent;
    std::vector<engine::Handle<RecordMapItem>> items;
    std::string activeMapSprite, deactiveMapSprite;
    engine::Handle<engine::ui::Button> backButton;
    engine::Handle<engine::Object> scrollPanel, searchPanel, endPanel;
    engine::Handle<engine::ui::Image> searchMapImage;
    engine::Handle<engine::ui::Text> searchWorldRecord, searchPersonalRecord, searchPercentile;
    engine::Handle<engine::ui::Button> breakRecordButton, searchBackButton;
    engine::Handle<engine::Object> newBestGameobject;
    engine::Handle<engine::ui::Text> newBestText;
    engine::Handle<engine::ui::Text> finishTime, endWorldRecord, endPersonalRecord, endPercentile;
    engine::Handle<engine::ui::Button> playAgainButton, endBackButton;
    engine::Handle<engine::Object> passSeasonItem;
    int selectedMapId = 0;

    template <class V>
    void Fields(V& v) {
        v("recordItemTemplate", recordItemTemplate); v("mapSprites", mapSprites); v("gridParent", gridParent);
        v("activeMapSprite", activeMapSprite); v("deactiveMapSprite", deactiveMapSprite);
        v("backButton", backButton); v("scrollPanel", scrollPanel); v("searchPanel", searchPanel);
        v("endPanel", endPanel); v("searchMapImage", searchMapImage); v("searchWorldRecord", searchWorldRecord);
        v("searchPersonalRecord", searchPersonalRecord); v("searchPercentile", searchPercentile);
        v("breakRecordButton", breakRecordButton); v("searchBackButton", searchBackButton);
        v("newBestGameobject", newBestGameobject); v("newBestText", newBestText); v("finishTime", finishTime);
        v("endWorldRecord", endWorldRecord); v("endPersonalRecord", endPersonalRecord);
        v("endPercentile", endPercentile); v("playAgainButton", playAgainButton); v("endBackButton", endBackButton);
        v("passSeasonItem", passSeasonItem);
    }

    void Start() override;
    void Update() override;
    void Show(bool shown) override;
    // Moves the grid by that many canvas units (up is positive), kept within its height.
    void ScrollBy(float units);

    // The end view of the record run just finished.
    void SetEndPanel();
    // The selected-map view of a map index.
    void SetSearchPanel(int mapIndex);
    void SetNewMapID(int mapIndex) { selectedMapId = mapIndex; }
    void RefreshItems();
    // Once loading is over: the completed maps and the next one to play.
    void BuildMapGrid();
    // A season change: a tile for the next map to play unless it has one.
    void AddMapItem();

    // Grid height for n tiles: the tile, the spacing and the room for the season item and the margins.
    static float GridHeight(int tiles) { return 430.0f * tiles + 10.0f * tiles + 580.0f; }
    // The main menu's record button is shown for testers whatever the remote switch says.
    static inline bool recordButtonForced = false;
    static bool RecordButtonShown();

    void OnBackClicked();
    void OnSearchBackClicked();
    void OnBreakRecordClicked();
    void OnPlayAgainClicked();
    void StartSelectedMapRecordRun();
    void OnEndBackClicked();

    // The panel manager's world-record panel, else the scene's.
    static WorldRecordUi* Find();

private:
    void ShowView(engine::Object* view);
    void AddTile(int position, int mapIndex);
    void SetLayoutEnabled(bool on);
    // Season item last, layout on for a frame, then the grid's fixed height.
    void Relayout();
    // Tiles reaching past the scroll view are hidden and deaf: the view has no mask.
    void ClipToView();
    void SetTilesInteractable(bool on);

    bool dragging = false, dragMoved = false;
    float dragStartY = 0, lastPointerY = 0;
    int restoreTilesIn = 0;  // frames until a drag's tiles take clicks again
    void ShowMainMenu();
};

}  // namespace GameUI
