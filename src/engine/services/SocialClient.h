#pragma once
// The social network's app-events client, as a local stand-in: nothing leaves the machine. It keeps the
// client's contract: Init answers on a later frame on the main thread (never inside the call), app
// events are recorded and also appended to the analytics file. Whether Init succeeds and how long it
// takes are the "analytics" settings "socialInitSucceeds" (true) and "socialInitSeconds" (0).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SocialClient {
public:
    // The client's own names for the app-activation event and its content-identifier parameter.
    static constexpr const char* kEventNameActivatedApp = "app_activated";
    static constexpr const char* kParameterContentId = "content_id";

    using Params = std::map<std::string, std::string>;
    struct AppEvent {
        std::string name;
        std::optional<float> value;
        Params params;
    };

    static bool IsInitialized();
    // onInitComplete runs once, on a later frame; onHideGame(false) when the client's own screen covers
    // the game and onHideGame(true) when it hands the game back.
    static void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame);
    static void ActivateApp();
    static void LogAppEvent(const std::string& name, std::optional<float> value, const Params& params);

    // The calls the client has seen since the start (or the last engine reset).
    static int InitCalls();
    static int ActivateCalls();
    static const std::vector<AppEvent>& AppEvents();

    // Stand-in of the client's own screen: on the next frame it covers the game, and after that many
    // real seconds it hands it back. Always paired, so game time never stays frozen.
    static void SimulateOverlay(double seconds);
};

}  // namespace engine
