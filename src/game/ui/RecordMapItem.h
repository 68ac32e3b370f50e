#pragma once
// One tile of the world-record grid: a map's picture, title and figures, and a button that starts a
// record run on it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace GameUI {

class RecordMapItem : public engine::Component {
public:
    engine::Handle<engine::ui::Text> mapTitle, worldRecordSecond, personalRecordSecond, percentage;
    engine::Handle<engine::ui::Image> mapImage;
    engine::Handle<engine::ui::Button> breakButton;
    engine::Handle<engine::Object> lockImage;
    engine::Handle<engine::ui::Text> worldRecordTitle, personalRecordTitle, percentileTitle;
    int mapID = 0;

    template <class V>
    void Fields(V& v) {
        v("mapTitle", mapTitle); v("worldRecordSecond", worldRecordSecond);
        v("personalRecordSecond", personalRecordSecond); v("percentage", percentage);
        v("mapImage", mapImage); v("breakButton", breakButton); v("lockImage", lockImage);
        v("worldRecordTitle", worldRecordTitle); v("personalRecordTitle", personalRecordTitle);
        v("percentileTitle", percentileTitle); v("mapID", mapID);
    }

    void Start() override;

    // position: the tile's place in the grid (its title's number is position + 1).
    void SetItem(int position, int mapIndex, const std::string& picture, bool unlocked, const std::string& background);
    void UpdateValues();
    void OnBreakClicked();
};

// The figures a tile, the selected-map view and the end view share.
namespace RecordFigures {
// The map's best time from the stored records; 0 when there is none.
float BestTime(int mapIndex);
float WorldRecord(int mapIndex);
// "%" and the score of a time against the map's world record, "##.##".
std::string Score(int mapIndex, float seconds);
}  // namespace RecordFigures

}  // namespace GameUI
