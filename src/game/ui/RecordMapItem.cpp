/*
 * Fills one tile of the record grid and starts a record run from its button. SetItem stores the
 * map index in mapID, and both UpdateValues and the button handler read it later, so a tile must
 * be given its item before its figures or its button mean anything. The RecordFigures functions
 * look the numbers up on each call and keep nothing themselves.
 */
#include "game/ads/AnalyticsManager.h"
#include "game/ui/RecordMapItem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/common/TextFormat.h"
#include "game/flow/GameManager.h"
#include "game/progress/RecordManager.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/UiManagerNew.h"
#include "game/ui/WorldRecordUi.h"

namespace GameUI {

REGISTER_COMPONENT(RecordMapItem);

namespace RecordFigures {
float BestTime(int mapIndex) { return RecordManager::Instance().GetRecords().GetBestTime(mapIndex); }

float WorldRecord(int mapIndex) {
    if (auto* gm = GameManager::Instance.Get()) return gm->worldRecord.GetWorldRecord(mapIndex);
    return 0;
}

std::string Score(int mapIndex, float seconds) {
    // Without a GameManager the score stays 0 and the text is still built, so the caller gets a
    // formatted zero and not an empty string.
    float score = 0;
    if (auto* gm = GameManager::Instance.Get()) score = gm->worldRecord.GetWorldRecordScore(mapIndex, seconds);
    return "%" + TextFormat::Hash(score);
}
}  // namespace RecordFigures

namespace {
void Set(engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (auto* p = t.Get()) p->SetText(s);
}
}  // namespace

void RecordMapItem::Start() {
    Set(worldRecordTitle, MultiLanguageControl::LiveText("worldRecord"));
    Set(personalRecordTitle, MultiLanguageControl::LiveText("personalRecord"));
    Set(percentileTitle, MultiLanguageControl::LiveText("percentile"));
    // The listener keeps a handle and resolves it on each press, so it does not rely on a bare
    // pointer to the tile.
    engine::Handle<RecordMapItem> self(this);
    if (auto* b = breakButton.Get()) b->AddListener([self] { if (auto* s = self.Get()) s->OnBreakClicked(); });
}

void RecordMapItem::SetItem(int position, int mapIndex, const std::string& picture, bool, const std::string& background) {
    if (auto* own = gameObject()->GetComponent<engine::ui::Image>()) own->sprite = background;
    mapID = mapIndex;
    if (auto* lock = lockImage.Get()) lock->SetActive(false);
    if (auto* img = mapImage.Get()) img->sprite = picture;
    Set(mapTitle, "Map " + std::to_string(position + 1));
    UpdateValues();
}

void RecordMapItem::UpdateValues() {
    const float best = RecordFigures::BestTime(mapID);
    Set(worldRecordSecond, TextFormat::Time00(RecordFigures::WorldRecord(mapID)));
    // A best time of 0 means no record, so both personal figures become a dash; the world record
    // is drawn either way.
    if (best <= 0) {
        Set(personalRecordSecond, "-");
        Set(percentage, "-");
    } else {
        Set(personalRecordSecond, TextFormat::Time00(best));
        Set(percentage, RecordFigures::Score(mapID, best));
    }
}

void RecordMapItem::OnBreakClicked() {
    if (auto* panel = WorldRecordUi::Find()) panel->SetNewMapID(mapID);
    if (auto* gm = GameManager::Instance.Get()) gm->StartGameToWorldRecord(mapID);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->PlayMapForWorldRecord();
}

}  // namespace GameUI
