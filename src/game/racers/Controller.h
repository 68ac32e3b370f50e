#pragma once
// One racer's motor and life cycle. The racer runs by itself along moveDirection in the x-y plane;
// the player's only input is a tap (a jump), the probes and props change its state through the
// setters below, and the flow's events start, freeze and reset it.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/WorldText.h"
#include "game/common/Enums.h"

class CharacterBase;
class StateManager;
class JumpManager;
class AIPlayerNew;
class PlatformBase;
class InteractionControl;
class Level;
class LevelFinish;

class Controller : public engine::Component {
public:
    // ---- level data and state, in the order the racer template lists them ----
    std::vector<engine::Handle<CharacterBase>> characters;
    engine::Handle<CharacterBase> activeCharacter;
    PlayerState playerState = PlayerState::OnGround;
    float gravity = 40;
    float climbGravity = 12;
    float moveSpeed = 9.5f;
    float jumpPower = 15;
    float fallmultiplier = 1;  // carried for the level data; nothing reads it
    float doubleJumpPower = 0.8f;
    bool doubleJump = true;
    bool jumpStun = false;
    float jumpStunSecond = 0;  // carried for the level data; nothing reads it
    std::string playerName;
    int activeCharacterTypeId = 0;
    float zOffset = 0;
    engine::Handle<engine::Object> dieFx;
    float disabledMoveGravity = 0;
    float climbStartTime = 0;
    float lastJumpTime = 0;
    float areaSpeedMultiplier = 0;
    float areaJumpMultiplier = 0;
    bool areaForceApplyed = false;
    bool wallDirectionUpdate = false;
    bool canInteraction = true;
    float speedMultiplier = 1;
    int lapCount = 0;
    int coinCount = 0;
    int characterIndex = 0;
    std::vector<engine::Handle<InteractionControl>> interactionControls;
    bool moveForceDisabled = false;
    bool doubleJumped = false;
    bool isGamePlaying = false;
    bool isPlayerActive = false;
    std::string playerMaterial;  // carried for the level data; nothing reads it
    bool isMyAIPlayer = false;
    bool isMainPlayer = false;
    std::vector<std::string> RealCharsMaterials;
    std::vector<std::string> AICharsMaterials;
    engine::Handle<engine::CapsuleCollider> coll;
    engine::Vector3 moveDirection{1, 0, 0};
    engine::Handle<engine::Rigidbody> rigid;
    engine::Handle<engine::Animator> anim;
    engine::Handle<StateManager> stateManager;
    engine::Handle<JumpManager> jumpManager;
    engine::Handle<PlatformBase> lastPlatform;
    engine::Handle<engine::ui::WorldText> nameField;
    engine::RoutineId moveForceRoutine;
    float moveForceDisabledTime = 0;
    bool isAIPlayer = false;
    engine::Handle<AIPlayerNew> aiPlayer;
    int groundLayerMask = 0;
    int playerID = 0;
    engine::Color playerColor{1, 1, 1, 1};
    int playerRank = 1;
    std::vector<engine::Vector3> path;
    // What an area force changed, given back exactly when it ends.
    float speedBeforeArea = 1;
    float jumpPowerBeforeArea = 0;

    // Raised with the racer each time it completes a lap; the flow applies the lap rules inside.
    static inline engine::Event<Controller*> LapFinishedEvent;

    template <class V>
    void Fields(V& v) {
        v("characters", characters);
        v("gravity", gravity);
        v("climbGravity", climbGravity);
        v("moveSpeed", moveSpeed);
        v("jumpPower", jumpPower);
        v("fallmultiplier", fallmultiplier);
        v("doubleJumpPower", doubleJumpPower);
        v("jumpStun", jumpStun);
        v("jumpStunSecond", jumpStunSecond);
        v("playerName", playerName);
        v("zOffset", zOffset);
        v("dieFx", dieFx);
        v("canInteraction", canInteraction);
        v("playerMaterial", playerMaterial);
        v("isMyAIPlayer", isMyAIPlayer);
        v("isMainPlayer", isMainPlayer);
        v("RealCharsMaterials", RealCharsMaterials);
        v("AICharsMaterials", AICharsMaterials);
        v("nameField", nameField);
        v("groundLayerMask", groundLayerMask);
        v("playerID", playerID);
        v("playerColor", playerColor);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    // ---- state and direction ----
    PlayerState GetState() const { return playerState; }
    void UpdateState(PlayerState s) { playerState = s; }
    engine::Vector3 GetMoveDirection() const { return moveDirection; }
    void SetMoveDirection(const engine::Vector3& d) { moveDirection = d; }
    void ReverseMoveDirection() { moveDirection = -moveDirection; }
    void SetStartDirection(const engine::Vector3& d);
    void UpdateRotation();
    void UpdateRotation(const engine::Vector3& direction);
    void SetAnimRotation(const engine::Vector3& euler);
    engine::Vector3 GetCamDirection() const;

    // ---- speed and area force ----
    float GetMoveSpeed() const { return moveSpeed; }
    float GetSpeedMultiplier() const { return speedMultiplier; }
    void UpdateSpeedMultiplier(float factor);
    void SetSpeedMultiplier(float value);
    void ApplyAreaForce(float speedFactor, float jumpFactor, bool wallDirection);
    void ResetAreaForce();
    bool IsAreaForceApplyed() const { return areaForceApplyed; }
    bool GetWallDirectionState() const { return wallDirectionUpdate; }
    // The current down force: the climb gravity grows while sliding down a wall.
    float GetCurrentGravity() const;

    // ---- jumps ----
    bool Jump();
    bool CanJump() const;
    float GetJumpPower() const { return jumpPower; }
    float GetDoubleJumpPower() const { return doubleJumpPower; }
    bool GetDoubleJump() const { return doubleJump; }
    void SetDoubleJump(bool on) { doubleJump = on; }
    bool IsDoubleJumped() const { return doubleJumped; }
    void SetDoubleJumpState(bool used) { doubleJumped = used; }
    // True once the last jump is more than 0.1 s old: the racer has not just jumped.
    bool IsJumped() const;
    void UpdateLastJumpTime();
    float GetLastJumpTime() const { return lastJumpTime; }
    void UpdateClimbTime();
    void TrampolineJump(const engine::Vector3& force);
    void CheckFirstTouch();
    void CheckStopped();
    bool IsJumpedStunActive() const { return jumpStun; }

    // ---- velocity and forces ----
    engine::Rigidbody* GetRigidbody() const { return rigid.Get(); }
    void AddForce(const engine::Vector3& force, engine::ForceMode mode);
    void ResetVelocity();
    void ResetXVelocity();
    void ResetYVelocity();
    void SetAfterMotionSpeed(float factor);
    void SetVelocityDirection(float sign);
    // Moves the body (and its object) to a point; the velocity is kept.
    void PlaceAt(const engine::Vector3& position);
    void DisableMoveForce();
    void DisableMoveForce(float downForce);

    // ---- ride contract ----
    bool GetInteractionState() const { return canInteraction; }
    void SetInteractionState(bool on) { canInteraction = on; }
    PlatformBase* GetLastPlatform() const { return lastPlatform.Get(); }
    void SetLastPlatform(PlatformBase* p);
    void ResetLastPlatform();

    // ---- model and animator ----
    engine::Animator* GetCurrentAnim() const { return anim.Get(); }
    void SetAnimTrigger(const std::string& name);
    void SetAnimBool(const std::string& name, bool value);
    bool GetAnimBool(const std::string& name) const;
    void SetAnimInt(const std::string& name, int value);
    void SetAnimFloat(const std::string& name, float value);
    void SetAnimPlay(const std::string& state, int layer, float normalizedTime);
    void PlayAnim(const std::string& state, int layer, float normalizedTime) { SetAnimPlay(state, layer, normalizedTime); }
    void UpdatePlayerPosition();
    void ResetAnimOffset();
    float GetPlayerOffset() const { return zOffset; }
    void UpdatePlayerPath(const std::vector<engine::Vector3>& points) { path = points; }

    // ---- stepping by hand (the jump-path predictor's proxy) ----
    void SimulateJump();
    void SimulateSecondJump();
    void SimulatePhysics(float dt);
    void TrampolineSimulate(const engine::Vector3& force);
    void SwingJumpSimulate(const engine::Vector3& force);
    void AddSimulationForce(const engine::Vector3& force, engine::ForceMode mode);
    void DisableMoveForceSimulate();
    void DisableMoveForceSimulate(float downForce);
    void ResetDisabledForces() { moveForceDisabled = false; }
    void SetDefaultSpeed() { ResetYVelocity(); }

    // ---- life cycle ----
    void SetActivePlayer();
    void DeActivePlayer();
    bool PlayerIsActive() const { return isPlayerActive; }
    bool IsPlayerAlive() const { return isGamePlaying; }
    void SetPlayer(const std::string& name);
    const std::string& GetPlayerName() const { return playerName; }
    int GetActiveCharacterId() const { return characterIndex; }
    void SetAIHardness(float level);
    int GetLapCount() const { return lapCount; }
    void OnLapFinished(LevelFinish* finish);
    void UpdateRank(int rank);
    void SetPlayerRank(int rank) { playerRank = rank; }
    int GetPlayerRank() const { return playerRank; }
    void UpdateCointCount() { ++coinCount; }
    int GetPlayerCoinCount() const { return coinCount; }
    void FinishRace(bool won);
    void FinishGame(bool won);
    void Die();
    void ResetRacer();

    // The flow's event handlers (public so that a harness can drive one racer without the flow).
    void OnStartSearching();
    void OnLevelCreated(Level* level);
    void OnGameStarted(Level* level);
    void OnGameFinished(GameMode mode, int rank);

    // Sets up collision layers once for the whole game: racers pass through each other.
    static void SetupRacerLayers();

    // The collision layers of the game's levels (see assets/README.md).
    static constexpr int kGroundLayer = 8;
    static constexpr int kRacerLayer = 9;
    static constexpr int kPropTriggerLayer = 10;
    static constexpr int kAIMarkerLayer = 11;
    static constexpr int kSolidPropLayer = 12;

private:
    void SetupCharacter();
    int ChooseCharacterId();
    void SetupAfterStart();
    void ResetAnimatorFlags();
    bool IsIndicatorEnabled() const;
    void ShowCrown();
    void ShowSkull();
    void ClearRankIcons();
    void PhysicsStep(float dt, bool growClimbGravity, bool zeroZ);
    engine::Routine MoveForceReenableRoutine();
    engine::Routine FinishSlowdownRoutine(bool won);
    engine::Routine DieFxHideRoutine();
    engine::Transform* ModelTransform() const;
    float CapsuleHeight() const;
};
