// The placeholder ads drawn in a real window (run under Xvfb) over the shipped scene: an interstitial
// over the main menu that swallows the menu's presses, a rewarded video in the store that pays only
// once watched, and the banner at the bottom of the menu. LEAPWAY_SCREENSHOT_DIR keeps the pictures
// (ad-interstitial.png, ad-rewarded.png, ad-banner.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "SceneWindow.h"
#include "ShippedSceneTest.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdsTestSupport.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/StoreUi.h"

using engine::Color;
using engine::Vector2;
using engine::ads::AdScreen;
using engine::render::PixelImage;
using engine::ui::Rect;
using engine::ui::UiSystem;

namespace {

constexpr double kAdSeconds = 3;

class AdOverlayDrawnTest : public ShippedSceneTest {
protected:
    SceneWindow view;
    std::unique_ptr<engine::LogCapture> log;

    void SetUp() override {
        if (!engine::render::Window::VideoAvailable()) GTEST_SKIP() << "no display: run under Xvfb";
        ShippedSceneTest::SetUp();
        engine::ServiceSettings::Reset();
        log = std::make_unique<engine::LogCapture>();
        ASSERT_TRUE(view.Open("Leapway ads", 1280, 720));
    }
    void TearDown() override {
        view.Close();
        log.reset();
        ShippedSceneTest::TearDown();
        engine::ServiceSettings::Reset();
    }

    // The shipped scene with ads switched on, the networks answering at once with ads of a few seconds,
    // past the loading screen and the banner's first poll.
    GameUI::MainMenuUi* LoadWithAds() {
        adstest::Networks({{"primaryAdDuration", kAdSeconds}, {"secondaryAdDuration", kAdSeconds}});
        adstest::SwitchedOn();
        GameUI::UiManagerNew* ui = LoadMain();
        if (!ui || !AdsMediationController::instance || !AdOverlay::instance) return nullptr;
        if (!RunUntil([] { return AdOverlay::instance->BannerShown(); }, 120)) return nullptr;
        return ui->mainMenuUi.Get();
    }
    PixelImage Shot(const std::string& name) {
        Frame();
        return view.Shot(name);
    }
    static Rect Box(const engine::Object* o) { return UiSystem::ScreenRectOf(o); }
    static Vector2 Centre(const engine::Object* o) { return Box(o).center(); }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    // The pixel at p (window pixels from the bottom-left) is this colour, give or take a little.
    static bool Near(const PixelImage& img, Vector2 p, Color c, int tolerance = 12) {
        const uint8_t* px = img.At(int(p.x), int(p.y));
        const float want[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(px[i]) - int(want[i] * 255 + 0.5f)) > tolerance) return false;
        return true;
    }
    // A tap through the window's pointer route, as a player's.
    static void Tap(Vector2 at) {
        engine::Input::QueueTap(at);
        Frame(2);
    }
    int Lines(const std::string& prefix) const { return adstest::Count(*log, prefix); }
    static bool Active(const engine::Object* o) { return o && o->activeInHierarchy(); }
};

// The overlay's own colours (AdOverlay.cpp): the backdrop, the picture's frame and inset.
const Color kBackdrop{0.06f, 0.07f, 0.12f, 1};
const Color kFrame{0.93f, 0.58f, 0.16f, 1};
const Color kInset{0.16f, 0.42f, 0.78f, 1};
const Color kBanner{0.98f, 0.86f, 0.2f, 1};

TEST_F(AdOverlayDrawnTest, BannerLeavesTheMenuButtonsFreeAndAnInterstitialBlocksThemUntilClosed) {
    GameUI::MainMenuUi* menu = LoadWithAds();
    ASSERT_TRUE(menu);
    AdOverlay* overlay = AdOverlay::instance.Get();
    AdsMediationController* ads = AdsMediationController::instance.Get();
    const auto searches = [this] { return Lines("Show panel: Search"); };

    // The banner: its band at the bottom centre, clear of Play and of the store button.
    const Rect banner = Box(overlay->banner.Get());
    const Rect play = Box(menu->playButton->gameObject());
    const Rect store = Box(menu->openStoreButton->gameObject());
    EXPECT_NEAR(banner.center().x, engine::Screen::width / 2.0f, 1);
    EXPECT_NEAR(banner.y, 0, 1);
    EXPECT_GT(banner.height, 20);
    EXPECT_FALSE(Overlap(banner, play)) << "the banner covers Play: its top at " << banner.y + banner.height
              << " px, Play's bottom at " << play.y;
    EXPECT_FALSE(Overlap(banner, store)) << "the banner covers the store button";

    // An interstitial over the menu, as the game asks for one between races.
    engine::Time::realtimeSinceStartup += AdsMediationController::interstitialInterval + 1;
    int closed = 0;
    engine::Random::ScriptInts({0});
    ads->ShowInterstitialsAdsNEW([&] { ++closed; });
    ASSERT_NE(AdScreen::Current(), nullptr);
    Frame(2);
    ASSERT_TRUE(overlay->AdShown());
    EXPECT_TRUE(engine::Input::Blocked());
    EXPECT_TRUE(Active(overlay->skipButton->gameObject()));
    EXPECT_FALSE(Active(overlay->closeButton->gameObject()));
    EXPECT_EQ(overlay->countdown->text, "Ad ends in 3 s");
    EXPECT_EQ(overlay->title->text, "Interstitial ad (primary network)");
    Frame(30);
    const PixelImage adShot = Shot("ad-interstitial");
    // The overlay's colours where the menu was drawn: its backdrop in the corners, its picture in the middle,
    // and Play's centre no longer the menu's pixel.
    const int w = engine::Screen::width, h = engine::Screen::height;
    for (Vector2 p : {Vector2{8, 8}, Vector2{float(w) - 8, 8}, Vector2{8, float(h) - 8}})
        EXPECT_TRUE(Near(adShot, p, kBackdrop)) << p.x << "," << p.y;
    EXPECT_TRUE(Near(adShot, {w / 2.0f, h / 2.0f + 120}, kInset));
    const Rect picture = Box(overlay->screen->FindChild("AdPicture"));
    EXPECT_TRUE(Near(adShot, {picture.x + 4, picture.y + picture.height / 2}, kFrame));
    EXPECT_FALSE(Near(adShot, {banner.x + 6, banner.y + 6}, kBanner)) << "the banner draws over the interstitial";

    // Play's centre tapped while the ad shows: the press never reaches the menu.
    Tap(play.center());
    Frame(10);
    EXPECT_EQ(searches(), 0);
    EXPECT_TRUE(Active(menu->gameObject()));
    EXPECT_NE(AdScreen::Current(), nullptr);
    EXPECT_EQ(closed, 0);

    // Played out: the skip gives way to the close, and the close hands back to the menu.
    ASSERT_TRUE(RunUntil([] { return AdScreen::Current()->CanClose(); }, int(kAdSeconds * 60) + 10));
    Frame();
    EXPECT_FALSE(Active(overlay->skipButton->gameObject()));
    ASSERT_TRUE(Active(overlay->closeButton->gameObject()));
    EXPECT_EQ(overlay->countdown->text, "Ad over");
    Tap(Centre(overlay->closeButton->gameObject()));
    Frame(3);
    EXPECT_EQ(AdScreen::Current(), nullptr);
    EXPECT_FALSE(overlay->AdShown());
    EXPECT_FALSE(engine::Input::Blocked());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Lines("ads: interstitial closed (primary, finished)"), 1);
    // The menu drawn again, the banner over it in its own colour with its label; Play's centre is the
    // menu's pixel again, not the ad's.
    const PixelImage menuShot = Shot("ad-banner");
    EXPECT_FALSE(Near(menuShot, {8, float(h) - 8}, kBackdrop));
    EXPECT_TRUE(Near(menuShot, {banner.x + 6, banner.y + 6}, kBanner));
    EXPECT_TRUE(Near(menuShot, {banner.x + banner.width - 6, banner.y + banner.height - 6}, kBanner));
    EXPECT_GT(SceneWindow::Colours(menuShot, int(banner.x), int(h - banner.y - banner.height), int(banner.width),
                                   int(banner.height)),
              2u);
    const uint8_t* onMenu = menuShot.At(int(play.center().x), int(play.center().y));
    const uint8_t* onAd = adShot.At(int(play.center().x), int(play.center().y));
    EXPECT_GT(std::abs(onMenu[0] - onAd[0]) + std::abs(onMenu[1] - onAd[1]) + std::abs(onMenu[2] - onAd[2]), 40);

    // The next one, past the interval, skipped at once through its skip button.
    engine::Time::realtimeSinceStartup += AdsMediationController::interstitialInterval + 1;
    engine::Random::ScriptInts({0});
    ads->ShowInterstitialsAdsNEW([&] { ++closed; });
    ASSERT_NE(AdScreen::Current(), nullptr);
    Frame(2);
    Tap(Centre(overlay->skipButton->gameObject()));
    Frame(3);
    EXPECT_EQ(AdScreen::Current(), nullptr);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(Lines("ads: interstitial closed (primary, skipped)"), 1);

    // With no ad on screen the same tap on Play starts the search.
    Tap(play.center());
    Frame(3);
    EXPECT_EQ(searches(), 1);
}

TEST_F(AdOverlayDrawnTest, RewardedVideoInTheStorePaysOnlyOnceWatchedToTheEnd) {
    GameUI::MainMenuUi* menu = LoadWithAds();
    ASSERT_TRUE(menu);
    AdOverlay* overlay = AdOverlay::instance.Get();
    const int gold = engine::Prefs::GetInt("PlayerGoldCount");
    menu->openStoreButton->Click();
    Frame(30);
    GameUI::StoreUi* store = GameUI::StoreUi::Instance.Get();
    ASSERT_TRUE(store);
    ASSERT_TRUE(Active(store->coinRewardButton->gameObject())) << "a loaded video offers the free gold";

    engine::Random::ScriptInts({1});
    Tap(Centre(store->coinRewardButton->gameObject()));
    ASSERT_NE(AdScreen::Current(), nullptr);
    EXPECT_EQ(AdScreen::Current()->kind, engine::ads::AdKind::RewardedVideo);
    Frame(40);
    EXPECT_TRUE(overlay->AdShown());
    EXPECT_EQ(overlay->title->text, "Rewarded video (secondary network)");
    EXPECT_EQ(overlay->countdown->text, "Reward in 3 s");
    // No way out before its end: neither button shows, and a close is refused.
    EXPECT_FALSE(Active(overlay->skipButton->gameObject()));
    EXPECT_FALSE(Active(overlay->closeButton->gameObject()));
    EXPECT_FALSE(AdScreen::Close());
    EXPECT_FALSE(AdScreen::Skip());
    const PixelImage adShot = Shot("ad-rewarded");
    EXPECT_TRUE(Near(adShot, {8, 8}, kBackdrop));
    EXPECT_TRUE(Near(adShot, {640, 360 + 120}, kInset));
    EXPECT_TRUE(Near(adShot, {8, float(engine::Screen::height) - 8}, kBackdrop));

    // A tap where the close button will be, and on the gold button below the ad, change nothing.
    const Vector2 closeAt = Centre(overlay->closeButton->gameObject());
    Tap(closeAt);
    Tap(Centre(store->coinRewardButton->gameObject()));
    EXPECT_NE(AdScreen::Current(), nullptr);
    EXPECT_EQ(engine::Prefs::GetInt("PlayerGoldCount"), gold);
    EXPECT_EQ(Lines("store: free gold"), 0);

    ASSERT_TRUE(RunUntil([] { return AdScreen::Current()->CanClose(); }, int(kAdSeconds * 60) + 10));
    Frame();
    EXPECT_EQ(overlay->countdown->text, "Reward earned");
    EXPECT_EQ(engine::Prefs::GetInt("PlayerGoldCount"), gold) << "paid before the close";
    ASSERT_TRUE(Active(overlay->closeButton->gameObject()));
    Tap(Centre(overlay->closeButton->gameObject()));
    Frame(3);
    EXPECT_EQ(AdScreen::Current(), nullptr);
    EXPECT_EQ(engine::Prefs::GetInt("PlayerGoldCount"), gold + 75);
    EXPECT_EQ(Lines("ads: rewarded video watched, reward granted (secondary)"), 1);
    EXPECT_EQ(Lines("store: free gold +75, gold " + std::to_string(gold + 75)), 1);
    EXPECT_TRUE(Active(store->gameObject())) << "the store is there again";
}

}  // namespace
