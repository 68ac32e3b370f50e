/*
 * Builds and refreshes the placeholder ad display, a bottom banner and a full-screen ad that share
 * one canvas. The object tree is built once with both parts hidden; after that each LateUpdate
 * copies the state of ads::AdScreen into it. The overlay keeps no ad state of its own: its buttons
 * call AdScreen, and the result shows at the next refresh.
 */
#include "game/ads/AdOverlay.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/services/AdNetworks.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::Color;
using engine::Object;
using engine::Vector2;
namespace ui = engine::ui;
namespace ads = engine::ads;

namespace {

// The pivot stays at its centred default, so pos places the centre of the rect relative to the
// anchors. With equal anchors, size is the real size; with anchors (0, 0) to (1, 1) it is added to
// the parent's, so zero fills the parent.
ui::RectTransform* Rect(Object* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size) {
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

Object* Panel(const std::string& name, Object* parent, Vector2 amin, Vector2 amax, Vector2 pos, Vector2 size, Color c,
              bool takesPresses) {
    Object* o = engine::Engine::CreateObject(name, parent);
    Rect(o, amin, amax, pos, size);
    auto* img = o->AddComponent<ui::Image>();
    img->color = c;
    img->raycastTarget = takesPresses;
    return o;
}

ui::Text* Label(const std::string& name, Object* parent, Vector2 pos, Vector2 size, float fontSize, const std::string& text) {
    Object* o = engine::Engine::CreateObject(name, parent);
    Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = o->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = Color::white();
    t->raycastTarget = false;
    return t;
}

ui::Button* MakeButton(const std::string& name, Object* parent, Vector2 pos, const std::string& text, Color c) {
    // Anchored to the parent's top-right corner, hence negative positions. At (-170, -90) the
    // 260x110 button spans 40 to 300 units from the right edge and 35 to 145 from the top.
    Object* o = Panel(name, parent, {1, 1}, {1, 1}, pos, {260, 110}, c, true);
    auto* b = o->AddComponent<ui::Button>();
    Label(name + "Text", o, {0, 0}, {240, 100}, 48, text);
    return b;
}

std::string Title(const ads::ShownAd& ad) {
    std::string kind = ad.kind == ads::AdKind::RewardedVideo ? "Rewarded video" : "Interstitial ad";
    return kind + (ad.network == ads::Network::Primary ? " (primary network)" : " (secondary network)");
}

}  // namespace

AdOverlay* AdOverlay::Create(Object* parent) {
    Object* root = engine::Engine::CreateObject("AdOverlay", parent);
    Rect(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    root->AddComponent<ui::Canvas>()->sortingOrder = kSortingOrder;
    auto* overlay = root->AddComponent<AdOverlay>();

    // The primary banner's 50-pixel band (at the 1280x720 window) at the bottom centre, clear of the
    // menu's Play button; a banner takes the presses on it. Made first so the full-screen ad covers it.
    Object* b = Panel("AdBanner", root, {0.5f, 0}, {0.5f, 0}, {0, 37.5f}, {960, 75}, {0.98f, 0.86f, 0.2f, 1}, true);
    // With a centred pivot, a height of 75 at y 37.5 fills 0 to 75 units above the bottom edge.
    // The 75 is 50 pixels scaled by 1080 / 720.
    b->GetComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
    Label("AdBannerText", b, {0, 0}, {920, 70}, 40, "Banner ad (primary network)")->color = {0.1f, 0.1f, 0.1f, 1};
    overlay->banner = b;
    b->SetActive(false);

    // The full-screen ad: its backdrop takes every press, so nothing below it gets one.
    Object* s = Panel("AdScreen", root, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.06f, 0.07f, 0.12f, 1}, true);
    overlay->screen = s;
    overlay->title = Label("AdTitle", s, {0, 380}, {1600, 110}, 72, "");
    Object* picture = Panel("AdPicture", s, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1100, 520}, {0.93f, 0.58f, 0.16f, 1}, false);
    Panel("AdPictureInset", picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1040, 460}, {0.16f, 0.42f, 0.78f, 1}, false);
    Label("AdPictureText", picture, {0, 60}, {1000, 120}, 80, "Placeholder ad");
    Label("AdPictureNote", picture, {0, -70}, {1000, 90}, 40, "Shown by the local ad stand-in; nothing was fetched.");
    overlay->countdown = Label("AdCountdown", s, {0, -380}, {1400, 100}, 60, "");
    overlay->closeButton = MakeButton("AdCloseButton", s, {-170, -90}, "Close", {0.82f, 0.2f, 0.2f, 1});
    overlay->skipButton = MakeButton("AdSkipButton", s, {-170, -980}, "Skip", {0.35f, 0.35f, 0.4f, 1});
    // The listeners capture nothing and only ask AdScreen; hiding the ad is left to Refresh.
    overlay->closeButton->AddListener([] { ads::AdScreen::Close(); });
    overlay->skipButton->AddListener([] { ads::AdScreen::Skip(); });
    s->SetActive(false);

    // An ad or banner that is already up shows at once instead of waiting for the first
    // LateUpdate.
    overlay->Refresh();
    return overlay;
}

void AdOverlay::Awake() {
    // The first overlay keeps the static handle; a later one does not take it over.
    if (!instance) instance = this;
}

void AdOverlay::OnDestroy() {
    // Only the registered overlay clears the handle, so destroying another one leaves it intact.
    if (instance.Get() == this) instance = nullptr;
}

bool AdOverlay::AdShown() const { return screen && screen->activeSelf(); }
bool AdOverlay::BannerShown() const { return banner && banner->activeSelf(); }

void AdOverlay::LateUpdate() { Refresh(); }

void AdOverlay::Refresh() {
    const ads::ShownAd* ad = ads::AdScreen::Current();
    if (Object* s = screen.Get()) {
        // Switched only on a change. Old texts may stay on the hidden screen, since the refresh
        // that shows it also rewrites them.
        if (s->activeSelf() != (ad != nullptr)) s->SetActive(ad != nullptr);
        if (ad) {
            if (auto* t = title.Get()) t->SetText(Title(*ad));
            // Rounded up so that the countdown does not read 0 while time is left: 4.2 shows 5 and
            // 0.3 shows 1.
            const int left = static_cast<int>(std::ceil(ad->Remaining()));
            std::string line;
            if (!ad->CanClose())
                line = ad->kind == ads::AdKind::RewardedVideo ? "Reward in " + std::to_string(left) + " s"
                                                             : "Ad ends in " + std::to_string(left) + " s";
            else
                line = ad->kind == ads::AdKind::RewardedVideo ? "Reward earned" : "Ad over";
            if (auto* t = countdown.Get()) t->SetText(line);
            if (auto* b = closeButton.Get(); b && b->gameObject()->activeSelf() != ad->CanClose())
                b->gameObject()->SetActive(ad->CanClose());
            // Once the ad may close, the close button replaces the skip button, so the two are not
            // offered together.
            const bool skip = ad->CanSkip() && !ad->CanClose();
            if (auto* b = skipButton.Get(); b && b->gameObject()->activeSelf() != skip) b->gameObject()->SetActive(skip);
        }
    }
    // The banner follows its own switch outside the ad check, so it can stay active beneath a
    // full-screen ad.
    if (Object* b = banner.Get(); b && b->activeSelf() != ads::AdScreen::BannerShown()) b->SetActive(ads::AdScreen::BannerShown());
}
