/*
 * Drives one racer through its race: running, jump timing, speed changes, model choice, rank icons
 * and finish. GameManager events lead it through the cycle: a created level holds the body
 * kinematic, the start releases it and sets isGamePlaying, and ResetRacer clears that flag. While
 * it is set, Update handles input, state, AI and animation, and FixedUpdate turns playerState and
 * moveDirection into velocity through PhysicsStep. The Simulate methods step the same body by hand
 * without testing the flag. Body, model and animator may be absent, so their handles are tested
 * before use.
 */
#include "game/racers/Controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/ads/AnalyticsManager.h"
#include "game/progress/AILevels.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelFinish.h"
#include "game/progress/PlayerData.h"
#include "game/racers/rides/InteractionControl.h"
#include "game/props/PlatformBase.h"
#include "game/racers/AIPlayerNew.h"
#include "game/racers/AiSkinManager.h"
#include "game/racers/CharacterBase.h"
#include "game/racers/JumpManager.h"
#include "game/racers/RootMotionManager.h"
#include "game/racers/SettingsManager.h"
#include "game/racers/StateManager.h"
#include "game/racers/StoreManager.h"
#include "game/ui/UiManagerNew.h"

REGISTER_COMPONENT(Controller);

using engine::Vector3;

namespace {

float Now() { return engine::Time::time; }

// The states in which the racer runs under its own power: PhysicsStep applies gravity and run
// speed, and Update turns the model along the run. In ride states neither happens.
bool IsFree(PlayerState s) {
    return s == PlayerState::OnGround || s == PlayerState::OnAir || s == PlayerState::ClimbingUp ||
           s == PlayerState::ClimbingDown;
}

void SetForwardKeepingOld(engine::Transform& t, const Vector3& direction) {
    // A zero direction has no heading: keep the old one.
    if (direction.sqrMagnitude() < 1e-10f) return;
    t.SetForward(direction);
}

GameManager* Flow() { return GameManager::Instance.Get(); }

}  // namespace

// ---------------------------------------------------------------- creation

void Controller::SetupRacerLayers() {
    // Every racer starts at the same point, so racers must pass through each other.
    engine::Physics::IgnoreLayerCollision(kRacerLayer, kRacerLayer, true);
}

void Controller::Awake() {
    playerState = PlayerState::OnGround;
    rigid = GetComponent<engine::Rigidbody>();
    coll = GetComponent<engine::CapsuleCollider>();
    stateManager = GetComponent<StateManager>();
    jumpManager = GetComponent<JumpManager>();
    aiPlayer = GetComponent<AIPlayerNew>();
    // Gathered once so that ResetRacer can stop whichever ride is running without knowing its
    // type.
    interactionControls.clear();
    for (InteractionControl* c : gameObject()->GetComponents<InteractionControl>()) interactionControls.push_back(c);
    if (!rigid) engine::Log::Error("racer '" + gameObject()->name + "' has no rigid body; it cannot move");
    if (!coll) engine::Log::Error("racer '" + gameObject()->name + "' has no capsule collider");
    // Update divides by moveSpeed, so it must be above 0; the negated test catches NaN too.
    if (!(moveSpeed > 0)) {
        engine::Log::Warning("racer '" + gameObject()->name + "': moveSpeed must be above 0; using 9.5");
        moveSpeed = 9.5f;
    }
    SetupRacerLayers();
}

void Controller::Start() {
    if (BasicCoroutineHandler* runner = BasicCoroutineHandler::Instance.Get()) {
        // The callback runs later, when the racer may already be destroyed; the handle then gives
        // null and the setup is skipped.
        engine::Handle<Controller> self(this);
        runner->WaitForEndOfFrame([self] {
            if (Controller* c = self.Get()) c->SetupAfterStart();
        });
    } else {
        // Without the shared runner (a bare level run) the racer waits for the end of the frame itself.
        StartRoutine([](Controller* c) -> engine::Routine {
            co_await engine::EndOfFrame{};
            c->SetupAfterStart();
        }(this));
    }
    // SetupAfterStart depends on this flag to choose the character, which is one reason why it is
    // put off to the end of the frame.
    isAIPlayer = static_cast<bool>(aiPlayer);
    // The player may jump a second time in the air; computer racers start without that.
    doubleJump = !isAIPlayer;
    GameManager::StartSearchingEvent.Subscribe(this, [this] { OnStartSearching(); });
    GameManager::GameStartedEvent.Subscribe(this, [this](Level* l) { OnGameStarted(l); });
    GameManager::GameFinishedEvent.Subscribe(this, [this](GameMode m, int r) { OnGameFinished(m, r); });
    GameManager::LevelCreatedEvent.Subscribe(this, [this](Level* l) { OnLevelCreated(l); });
}

void Controller::OnDestroy() {
    // The subscribed lambdas hold a raw pointer to this racer, so they must be gone before it is.
    GameManager::StartSearchingEvent.UnsubscribeAll(this);
    GameManager::GameStartedEvent.UnsubscribeAll(this);
    GameManager::GameFinishedEvent.UnsubscribeAll(this);
    GameManager::LevelCreatedEvent.UnsubscribeAll(this);
}

// ---------------------------------------------------------------- per frame and per step

void Controller::Update() {
    if (!isGamePlaying) return;
    // The tap: the human racer only; a press counts from the minimum height up unless a UI element
    // takes it (a button on the screen); Space taps too.
    if (!isAIPlayer && ((engine::Input::GetMouseButtonDown(0) &&
                         engine::Input::mousePosition().y >= PlayerData::minJumpTapHeight &&
                         !engine::ui::UiSystem::IsPointerOverUi(engine::Input::mousePosition())) ||
                        engine::Input::GetKeyDown(engine::Key::Space)))
        Jump();
    // Probes before the AI, so its decision sees this frame's state.
    if (StateManager* sm = stateManager.Get()) sm->UpdatePlayerState();
    // A computer racer without its AI component is still animated and moved, but makes no
    // decisions.
    if (isAIPlayer)
        if (AIPlayerNew* ai = aiPlayer.Get()) ai->MyUpdate();
    engine::Rigidbody* rb = rigid.Get();
    Vector3 v = rb ? rb->velocity() : Vector3::zero();
    // The run cycle keeps pace with the body; standing still it plays at normal speed.
    SetAnimFloat("SpeedMultiplier", v.x == 0.0f ? 1.0f : std::fabs(v.x / moveSpeed));
    CharacterBase* model = activeCharacter.Get();
    // Dust only while running on the ground; the slide effect follows the animator's slide flag.
    if (model) {
        model->SetStepState(playerState == PlayerState::OnGround && v.x != 0.0f);
        model->SetSlideState(false);
        model->SetSlideState(GetAnimBool("isSliding"));
    }
    // Rides turn the model themselves; only free movement faces it along the run.
    if (model && IsFree(playerState)) SetForwardKeepingOld(model->transform(), moveDirection);
    // The animator chooses rising or falling poses from this.
    SetAnimFloat("YVelocity", v.y);
    // Crown, skull and rank keep facing the camera whatever the model's heading.
    if (model) model->SetIconsDirection(Vector3::right());
}

void Controller::FixedUpdate() {
    if (!isGamePlaying) return;
    PhysicsStep(engine::Time::fixedDeltaTime, true, true);
}

float Controller::GetCurrentGravity() const {
    // The pull grows while climbing down: with climbGravity 5, it is 5 at the start and 5 + 0.5 *
    // 5 * 2 = 10 after half a second. UpdateClimbTime sets the starting moment.
    if (playerState == PlayerState::ClimbingDown)
        return climbGravity + (Now() - climbStartTime) * climbGravity * 2.0f;
    return gravity;
}

// Takes one of three paths: a blocked run force leaves only a downward pull, a free state gets
// gravity and run speed, and zipline or ladder get a fixed velocity. In the remaining states the
// body is left to the ride. growClimbGravity chooses the growing climb pull over plain gravity,
// and zeroZ holds the racer in the course plane.
void Controller::PhysicsStep(float dt, bool growClimbGravity, bool zeroZ) {
    engine::Rigidbody* rb = rigid.Get();
    if (!rb) return;
    // Tested before the state, so a launched racer keeps its sideways speed instead of being
    // steered back to its run speed.
    if (moveForceDisabled) {
        rb->AddForce({0, -disabledMoveGravity, 0}, engine::ForceMode::Force);
        return;
    }
    if (IsFree(playerState)) {
        float down = growClimbGravity ? GetCurrentGravity() : gravity;
        // The velocity read here excludes this step's pending forces: the down force acts when the
        // engine integrates the step.
        Vector3 v = rb->velocity();
        rb->AddForce({0, -down, 0}, engine::ForceMode::Force);
        float target = moveDirection.x * moveSpeed * speedMultiplier;
        // The share of the speed gap closed in this step. At dt 0.02 it is 0.066, so from
        // standstill towards 9.5 the first step gives about 0.63. The clamp keeps a long step,
        // above about 0.3 s, from overshooting the target.
        float k = std::clamp(3.3f * dt, 0.0f, 1.0f);
        rb->SetVelocity({v.x + (target - v.x) * k, v.y, zeroZ ? 0.0f : v.z});
        return;
    }
    // On these two rides the velocity is set outright along moveDirection, with no gravity and no
    // gradual approach.
    if (playerState == PlayerState::OnZipline || playerState == PlayerState::OnLadder)
        rb->SetVelocity(moveDirection * moveSpeed * speedMultiplier);
}

// ---------------------------------------------------------------- direction and model

engine::Transform* Controller::ModelTransform() const {
    CharacterBase* m = activeCharacter.Get();
    return m ? &m->transform() : nullptr;
}

void Controller::SetStartDirection(const Vector3& d) {
    if (engine::Transform* t = ModelTransform()) SetForwardKeepingOld(*t, d);
    // Stored even when there is no model to turn, because movement depends on moveDirection and
    // not on the model.
    moveDirection = d;
}

void Controller::UpdateRotation() {
    if (engine::Transform* t = ModelTransform()) SetForwardKeepingOld(*t, moveDirection);
}

void Controller::UpdateRotation(const Vector3& direction) {
    if (engine::Transform* t = ModelTransform()) SetForwardKeepingOld(*t, direction);
}

void Controller::SetAnimRotation(const Vector3& euler) {
    if (engine::Transform* t = ModelTransform()) t->SetLocalEulerAngles(euler);
}

Vector3 Controller::GetCamDirection() const {
    // CameraFollower multiplies this by its moveDistance. At a distance of 5 the camera looks 5
    // ahead on a run, 5 to the other side while climbing and 7.5 ahead on a pole.
    if (playerState == PlayerState::ClimbingUp || playerState == PlayerState::ClimbingDown) return -moveDirection;
    if (playerState == PlayerState::OnPole) return moveDirection * 1.5f;
    return moveDirection;
}

void Controller::UpdatePlayerPosition() {
    // Taken from the racer's world depth but written as local depth, for the model and the death
    // effect alike. A racer at depth 0 puts both at zOffset.
    float z = transform().position().z + zOffset;
    if (engine::Transform* t = ModelTransform()) {
        Vector3 p = t->localPosition();
        t->SetLocalPosition({p.x, p.y, z});
    }
    if (engine::Object* fx = dieFx.Get()) {
        Vector3 p = fx->transform().localPosition();
        fx->transform().SetLocalPosition({p.x, p.y, z});
    }
}

void Controller::ResetAnimOffset() {
    if (engine::Transform* t = ModelTransform()) {
        Vector3 p = t->localPosition();
        // Brings the model to a fifth of its usual offset: zOffset 2 gives a local depth of 0.4.
        t->SetLocalPosition({p.x, p.y, zOffset * 0.2f});
    }
}

void Controller::PlaceAt(const Vector3& position) {
    // With a rigid body the move goes through the body, so physics and transform do not disagree
    // about the place.
    if (engine::Rigidbody* rb = rigid.Get())
        rb->SetPosition(position);
    else
        transform().SetPosition(position);
}

void Controller::SetLastPlatform(PlatformBase* p) { lastPlatform = p; }

void Controller::ResetLastPlatform() { lastPlatform = nullptr; }

// ---------------------------------------------------------------- speed and area force

void Controller::UpdateSpeedMultiplier(float factor) {
    // An area force must end first, because its end writes back the speed from before it and would
    // wipe out a factor applied meanwhile. With speed 1, an area factor of 1.5 and a new factor of
    // 2, the speed returns to 1 and then becomes 2.
    if (areaForceApplyed) {
        engine::Log::Error("Errorrr");
        ResetAreaForce();
    }
    speedMultiplier *= factor;
}

void Controller::SetSpeedMultiplier(float value) {
    if (areaForceApplyed) {
        engine::Log::Error("Errorrr");
        ResetAreaForce();
    }
    // Replaces the multiplier, where UpdateSpeedMultiplier scales it. The area force is ended
    // first for the same reason.
    speedMultiplier = value;
}

void Controller::ApplyAreaForce(float speedFactor, float jumpFactor, bool wallDirection) {
    // Areas do not stack: a second call would save the already scaled values as the ones to
    // restore, and the racer would keep the boost.
    if (areaForceApplyed) return;
    if (!std::isfinite(speedFactor) || !std::isfinite(jumpFactor) || speedFactor == 0 || jumpFactor == 0) {
        engine::Log::Warning("area force skipped: its factors must not be 0 (speed " + engine::FormatFloat(speedFactor) +
                             ", jump " + engine::FormatFloat(jumpFactor) + ")");
        return;
    }
    SetAnimFloat("JumpType", 1);
    // Marks the second jump as used, so CanJump refuses a jump in the air.
    doubleJumped = true;
    areaSpeedMultiplier = speedFactor;
    areaJumpMultiplier = jumpFactor;
    areaForceApplyed = true;
    wallDirectionUpdate = wallDirection;
    // Remember what is changed, so that ending the area force gives back exactly these values.
    speedBeforeArea = speedMultiplier;
    jumpPowerBeforeArea = jumpPower;
    speedMultiplier *= speedFactor;
    jumpPower *= jumpFactor;
}

void Controller::ResetAreaForce() {
    if (!areaForceApplyed) return;
    SetAnimFloat("JumpType", 0);
    areaForceApplyed = false;
    wallDirectionUpdate = false;
    // The saved values are written back rather than divided out, so no rounding error builds up
    // over many areas. doubleJumped is left as it is.
    speedMultiplier = speedBeforeArea;
    jumpPower = jumpPowerBeforeArea;
}

// ---------------------------------------------------------------- jumps

bool Controller::Jump() {
    JumpManager* jm = jumpManager.Get();
    // A racer without a jump manager reports that no jump took place.
    return jm ? jm->Jump() : false;
}

bool Controller::CanJump() const {
    if (playerState == PlayerState::OnZipline) return false;
    // In the air a jump needs doubleJump set and not yet spent. States other than OnAir and
    // OnZipline allow it, rides included.
    if (playerState == PlayerState::OnAir && (!doubleJump || doubleJumped)) return false;
    return true;
}

// Tells whether the last jump lies more than 0.1 s back, not whether the racer is in the air.
bool Controller::IsJumped() const { return Now() - lastJumpTime > 0.1f; }

// Under an area force the stamp lies one second ahead. A jump at time 10 is stamped 11, so
// IsJumped stays false until after 11.1 and CheckFirstTouch holds off until after 11.2.
void Controller::UpdateLastJumpTime() { lastJumpTime = areaForceApplyed ? Now() + 1.0f : Now(); }

void Controller::UpdateClimbTime() { climbStartTime = Now(); }

void Controller::TrampolineJump(const Vector3& force) {
    if (!isGamePlaying) return;
    SetAnimPlay("Jump Start", 0, 0);
    if (engine::Rigidbody* rb = rigid.Get()) {
        Vector3 v = rb->velocity();
        // Clearing the vertical speed first makes the launch equally strong however fast the racer
        // fell onto the pad.
        rb->SetVelocity({v.x, 0, v.z});
    }
    AddForce(force, engine::ForceMode::Impulse);
    // Uses the plain time even under an area force, unlike UpdateLastJumpTime.
    lastJumpTime = Now();
}

void Controller::CheckFirstTouch() {
    // Shortly after a jump the racer may still touch what it left, and braking it then would cut
    // the jump short.
    if (playerState != PlayerState::OnAir || Now() - lastJumpTime <= 0.2f) return;
    if (engine::Rigidbody* rb = rigid.Get()) {
        Vector3 v = rb->velocity();
        // Takes off 60% of the vertical speed: a fall of -10 becomes -4.
        rb->SetVelocity({v.x, v.y * 0.4f, v.z});
    }
}

float Controller::CapsuleHeight() const {
    engine::CapsuleCollider* c = coll.Get();
    return c ? c->height : 2.0f;
}

void Controller::CheckStopped() {
    engine::Rigidbody* rb = rigid.Get();
    if (!rb) return;
    Vector3 origin = transform().position() + Vector3(0, CapsuleHeight() * 0.5f, 0);
    // Half the racer's width plus a small margin: at scale 1 the ray reaches 0.6 from the centre
    // line, so it finds a wall just in front of the body.
    float reach = transform().localScale().x * 0.5f + 0.1f;
    engine::RaycastHit hit;
    // Needs both a wall ahead and a racer on the ground; in the air the velocity is kept.
    if (engine::Physics::Raycast(origin, moveDirection, &hit, reach, groundLayerMask) &&
        playerState == PlayerState::OnGround) {
        engine::Log::Info("stopeed");
        rb->SetVelocity(Vector3::zero());
    }
}

// ---------------------------------------------------------------- velocity and forces

void Controller::AddForce(const Vector3& force, engine::ForceMode mode) {
    // Pushes from props are dropped outside a race. AddSimulationForce is the variant without this
    // test.
    if (!isGamePlaying) return;
    if (engine::Rigidbody* rb = rigid.Get()) rb->AddForce(force, mode);
}

void Controller::ResetVelocity() {
    if (engine::Rigidbody* rb = rigid.Get()) rb->SetVelocity(Vector3::zero());
}

void Controller::ResetXVelocity() {
    if (engine::Rigidbody* rb = rigid.Get()) {
        Vector3 v = rb->velocity();
        rb->SetVelocity({0, v.y, v.z});
    }
}

// Clears the vertical speed and also sets the sideways speed to the plain run speed, so a slowed
// racer is at full speed afterwards.
void Controller::ResetYVelocity() { SetAfterMotionSpeed(1); }

void Controller::SetAfterMotionSpeed(float factor) {
    if (engine::Rigidbody* rb = rigid.Get()) {
        Vector3 v = rb->velocity();
        // speedMultiplier plays no part here: with moveSpeed 9.5, direction 1 and factor 0.5 the
        // result is 4.75 whatever boost is active.
        rb->SetVelocity({moveDirection.x * moveSpeed * factor, 0, v.z});
    }
}

void Controller::SetVelocityDirection(float sign) {
    if (engine::Rigidbody* rb = rigid.Get()) {
        Vector3 v = rb->velocity();
        // A sign of -1 turns the sideways motion round and leaves the fall and the depth speed
        // alone.
        rb->SetVelocity({v.x * sign, v.y, v.z});
    }
}

void Controller::DisableMoveForce() { DisableMoveForce(gravity); }

void Controller::DisableMoveForce(float downForce) {
    moveForceDisabled = true;
    disabledMoveGravity = downForce;
    moveForceDisabledTime = Now();
    // A routine still waiting from an earlier block would end the new one too soon, so there is
    // one at a time.
    if (moveForceRoutine) StopRoutine(moveForceRoutine);
    moveForceRoutine = StartRoutine(MoveForceReenableRoutine());
}

engine::Routine Controller::MoveForceReenableRoutine() {
    // Waits until the racer has left the air, but at least 0.1 s, since just after the call it may
    // still count as being on the ground.
    co_await engine::Until{[this] {
        return playerState != PlayerState::OnAir && Now() - moveForceDisabledTime > 0.1f;
    }};
    moveForceDisabled = false;
    // The handle is emptied at the end, so the next DisableMoveForce does not try to stop a
    // finished routine.
    moveForceRoutine = {};
}

// ---------------------------------------------------------------- animator

void Controller::SetAnimTrigger(const std::string& name) {
    // Without an animator the setters do nothing and GetAnimBool answers false, so a racer without
    // a model can still move.
    if (engine::Animator* a = anim.Get()) a->SetTrigger(name);
}
void Controller::SetAnimBool(const std::string& name, bool value) {
    if (engine::Animator* a = anim.Get()) a->SetBool(name, value);
}
bool Controller::GetAnimBool(const std::string& name) const {
    engine::Animator* a = anim.Get();
    return a ? a->GetBool(name) : false;
}
void Controller::SetAnimInt(const std::string& name, int value) {
    if (engine::Animator* a = anim.Get()) a->SetInteger(name, value);
}
void Controller::SetAnimFloat(const std::string& name, float value) {
    if (engine::Animator* a = anim.Get()) a->SetFloat(name, value);
}
void Controller::SetAnimPlay(const std::string& state, int layer, float normalizedTime) {
    if (engine::Animator* a = anim.Get()) a->Play(state, layer, normalizedTime);
}

// ---------------------------------------------------------------- stepping by hand

void Controller::SimulateJump() {
    ResetYVelocity();
    // Comes after ResetYVelocity, which sets full run speed: a racer standing against a wall must
    // lose that again before the impulse is added.
    CheckStopped();
    AddSimulationForce({0, jumpPower, 0}, engine::ForceMode::Impulse);
    UpdateLastJumpTime();
}

void Controller::SimulateSecondJump() {
    ResetYVelocity();
    CheckStopped();
    // The second jump is scaled by doubleJumpPower: jumpPower 10 and a factor of 0.8 give an
    // impulse of 8.
    AddSimulationForce({0, jumpPower * doubleJumpPower, 0}, engine::ForceMode::Impulse);
    UpdateLastJumpTime();
}

void Controller::SimulatePhysics(float dt) {
    // Hand stepping does not wait for the re-enable routine: the block is lifted here as soon as
    // the state is no longer OnAir.
    if (moveForceDisabled && playerState != PlayerState::OnAir) moveForceDisabled = false;
    if (moveForceDisabled) {
        PhysicsStep(dt, false, true);
        return;
    }
    // Climbing down uses plain gravity here, because the growing pull depends on game time, which
    // hand stepping does not advance. Ride states are not stepped.
    if (IsFree(playerState)) PhysicsStep(dt, false, true);
}

void Controller::TrampolineSimulate(const Vector3& force) {
    if (engine::Rigidbody* rb = rigid.Get()) {
        Vector3 v = rb->velocity();
        rb->SetVelocity({v.x, 0, v.z});
    }
    AddSimulationForce(force, engine::ForceMode::Impulse);
    lastJumpTime = Now();
}

void Controller::SwingJumpSimulate(const Vector3& force) {
    // The swing's own motion is dropped, so the jump depends on the given force alone.
    ResetVelocity();
    AddSimulationForce(force, engine::ForceMode::Impulse);
    UpdateLastJumpTime();
}

void Controller::AddSimulationForce(const Vector3& force, engine::ForceMode mode) {
    if (engine::Rigidbody* rb = rigid.Get()) rb->AddForce(force, mode);
}

void Controller::DisableMoveForceSimulate() { DisableMoveForceSimulate(gravity); }

void Controller::DisableMoveForceSimulate(float downForce) {
    // Starts no routine and notes no time; SimulatePhysics ends the block when it next finds the
    // racer out of the air.
    moveForceDisabled = true;
    disabledMoveGravity = downForce;
}

// ---------------------------------------------------------------- life cycle

void Controller::SetupAfterStart() {
    // The model has to be chosen first, because UpdatePlayerPosition moves the active one.
    SetupCharacter();
    UpdatePlayerPosition();
}

// Each search for opponents chooses again, so a purchase or a new draw shows in the next race.
void Controller::OnStartSearching() { SetupCharacter(); }

int Controller::ChooseCharacterId() {
    // Character 0 is used when the skin manager or the store is absent.
    int id = 0;
    if (isAIPlayer) {
        if (AiSkinManager* skins = AiSkinManager::instance.Get()) id = skins->GetCharacterId();
    } else if (StoreManager* store = StoreManager::Instance.Get()) {
        id = store->CharacterInUse;
    }
    activeCharacterTypeId = id;
    return id;
}

void Controller::SetupCharacter() {
    characterIndex = ChooseCharacterId();
    // Hiding the whole set first leaves no earlier model on show beside the new one.
    for (auto& c : characters)
        if (CharacterBase* m = c.Get()) m->SetDisableCharacter();
    activeCharacter = nullptr;
    auto pick = [this](int index, const std::vector<std::string>& materials) {
        if (index < 0 || index >= static_cast<int>(characters.size()) || !characters[index]) {
            engine::Log::Warning("racer '" + gameObject()->name + "': no model " + std::to_string(index) + "; using model 0");
            // An index outside the list or an empty slot falls back to model 0.
            index = 0;
        }
        // Model 0 can be missing as well; activeCharacter then stays null and the racer runs
        // without a model.
        if (characters.empty() || !characters[index]) return;
        characterIndex = index;
        activeCharacter = characters[index];
        // When the material list is shorter than the model list, the model is activated with an
        // empty material name.
        activeCharacter->SetActiveCharacter(index < static_cast<int>(materials.size()) ? materials[index] : std::string());
    };
    if (isMainPlayer) {
        pick(characterIndex, RealCharsMaterials);
        // The bought shirt shows on the player's own racer, not only in the store.
        if (StoreManager* store = StoreManager::Instance.Get(); store && characterIndex < static_cast<int>(RealCharsMaterials.size()))
            store->ApplyShirt(RealCharsMaterials[characterIndex]);
    }
    if (isMyAIPlayer) {
        const std::string& n = gameObject()->name;
        // A computer racer's model follows from its object name, not from the drawn character id,
        // which remains in activeCharacterTypeId. "AIPlayer (1)" takes model 2, for example, so
        // renaming the object changes its look.
        int index = n == "AIPlayer" ? 1 : n == "AIPlayer (1)" ? 2 : n == "AIPlayer (2)" ? 3 : n == "AIPlayer (3)" ? 0 : -1;
        if (index < 0) {
            engine::Log::Warning("computer racer '" + n + "' has no model for its name");
            activeCharacter = nullptr;
        } else {
            pick(index, AICharsMaterials);
        }
    }
    if (!isMainPlayer && !isMyAIPlayer) engine::Log::Error("ERROR! NEITHER PLAYER OR AI!!");
    CharacterBase* model = activeCharacter.Get();
    // Taken from the model just chosen; keeping the old animator would send the poses to a hidden
    // model.
    anim = model ? model->GetAnim() : nullptr;
    if (RootMotionManager* rm = model ? model->GetComponent<RootMotionManager>() : nullptr) rm->Bind();
}

void Controller::SetActivePlayer() {
    isPlayerActive = true;
    if (CharacterBase* m = activeCharacter.Get()) m->gameObject()->SetActive(true);
    // The name label is not part of the model here; it follows the racer taking part.
    if (engine::ui::WorldText* t = nameField.Get()) t->gameObject()->SetActive(true);
}

void Controller::DeActivePlayer() {
    isGamePlaying = false;
    // With this cleared, the handlers for level creation, start and finish pass the racer by.
    isPlayerActive = false;
    if (CharacterBase* m = activeCharacter.Get()) m->SetDisableCharacter();
    if (engine::ui::WorldText* t = nameField.Get()) t->gameObject()->SetActive(false);
}

void Controller::SetPlayer(const std::string& name) {
    playerName = name;
    if (engine::ui::WorldText* t = nameField.Get()) t->SetText(name);
}

void Controller::SetAIHardness(float level) {
    if (AIPlayerNew* ai = aiPlayer.Get())
        ai->SetAIHardnessLevel(level);
    else
        engine::Log::Warning("ai player script is null");
}

void Controller::OnLevelCreated(Level* level) {
    if (!isPlayerActive) return;
    // Comes first because it puts state, rides and flags back to their defaults; the lines below
    // then set up the new level on top.
    ResetRacer();
    if (engine::Rigidbody* rb = rigid.Get()) {
        rb->SetCollisionDetectionMode(engine::CollisionDetectionMode::Discrete);
        // Holds the racer still at the start point through the countdown; OnGameStarted releases
        // it.
        rb->SetKinematic(true);
    }
    if (level) moveDirection = level->startDirection;
    UpdateRotation();
    playerState = PlayerState::OnGround;
    SetAnimPlay("Idle", 0, 0);
    // Overrides the heading from UpdateRotation for the wait; once the race runs, Update turns the
    // model along moveDirection.
    if (engine::Transform* t = ModelTransform()) t->SetEulerAngles({0, 90, 0});
}

void Controller::OnGameStarted(Level* level) {
    if (!isPlayerActive) return;
    if (engine::Rigidbody* rb = rigid.Get()) {
        // The body must be dynamic again before forces and velocities can move it.
        rb->SetKinematic(false);
        // Swept while racing, so a fast fall or a trampoline launch never passes a thin platform.
        rb->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    }
    isGamePlaying = true;
    SetAnimTrigger("Start");
    if (level && moveDirection != level->startDirection) moveDirection = level->startDirection;
}

void Controller::OnGameFinished(GameMode, int rank) {
    // Progress and win or loss reports belong to the human racer alone, so one race is not counted
    // several times.
    if (!isPlayerActive || isAIPlayer) return;
    GameManager* gm = Flow();
    // Bonus and record runs change neither the AI level nor the win and loss reports.
    if (gm && (gm->IsInBonusMode() || gm->IsInRecordMode())) return;
    AILevels::Instance().UpdateAfterRace(rank);
    int levelId = gm ? gm->GetCurrentLevelID() : 0;
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) {
        if (rank == 1)
            analytics->GameWinEvent(levelId);
        else
            analytics->GameLoseEvent(levelId);
    }
}

void Controller::OnLapFinished(LevelFinish* finish) {
    // The event below runs other code, which may remove the finish line, so it is held by handle
    // and looked up again afterwards.
    engine::Handle<LevelFinish> line(finish);
    ++lapCount;
    LapFinishedEvent.Invoke(this);
    GameManager* gm = Flow();
    // Without a game manager the race counts as one of fixed laps, so the lap display still
    // updates, with a total of 0.
    bool fixedLaps = !gm || gm->GetCurrentGameMode() == GameMode::fixedLap;
    if (!isAIPlayer && (fixedLaps || FirebaseController::ShowLapOnBR))
        if (GameUI::UiManagerNew* ui = GameUI::UiManagerNew::Instance.Get())
            ui->SetLapCount(lapCount, gm ? gm->lapCount : 0);
    LevelFinish* f = line.Get();
    // isGamePlaying is tested again because a listener may have ended this racer's race with the
    // lap; moving it then would spoil its finish.
    if (isGamePlaying && f && f->IsTeleportFinish()) {
        PlaceAt(f->GetTeleportPosition());
        moveDirection = f->GetTeleportDirection();
    }
}

bool Controller::IsIndicatorEnabled() const {
    GameManager* gm = Flow();
    bool bonus = gm && gm->IsInBonusMode();
    bool record = gm && gm->IsInRecordMode();
    // When a settings manager exists its switch decides, and only bonus mode overrides it. Without
    // one, record mode hides the indicator as well.
    if (SettingsManager* s = SettingsManager::instance.Get()) return s->showIndicator && !bonus;
    return FirebaseController::IndicatorOn && !bonus && !record;
}

void Controller::UpdateRank(int rank) {
    if (!isGamePlaying) return;
    playerRank = rank;
    GameManager* gm = Flow();
    bool battleRoyale = gm && gm->GetCurrentGameMode() == GameMode::battleRoyale;
    bool indicator = IsIndicatorEnabled();
    if (!battleRoyale) {
        // Outside battle royale only the leader gets an icon. The others are cleared, which also
        // takes the crown from a racer that has just lost the lead.
        if (rank == 1 && indicator)
            ShowCrown();
        else
            ClearRankIcons();
        return;
    }
    // The game manager is not null here, because battleRoyale is true only when there is one.
    int live = gm->GetLivePlayerCount();
    if (rank == 1 && indicator)
        ShowCrown();
    else if (rank == live && indicator)
        ShowSkull();
    else
        ClearRankIcons();
    // The banner has its own switch and appears even when the indicator is off.
    if (rank == live) {
        SettingsManager* s = SettingsManager::instance.Get();
        bool banner = s ? s->showEliminatePlayer : FirebaseController::ShowEliminatePlayer;
        if (banner)
            if (GameUI::UiManagerNew* ui = GameUI::UiManagerNew::Instance.Get())
                ui->SetEliminatePlayer(playerID, playerName, playerColor);
    }
}

void Controller::ShowCrown() {
    if (CharacterBase* m = activeCharacter.Get()) {
        // Crown, skull and rank text share the space above the racer, so showing one hides the
        // other two.
        m->SetCrownState(true);
        m->SetSkullState(false);
        m->SetRankState(false);
    }
}

void Controller::ShowSkull() {
    if (CharacterBase* m = activeCharacter.Get()) {
        m->SetCrownState(false);
        m->SetSkullState(true);
        m->SetRankState(false);
    }
}

void Controller::ClearRankIcons() {
    if (CharacterBase* m = activeCharacter.Get()) {
        m->SetCrownState(false);
        m->SetSkullState(false);
        m->SetRankState(false);
    }
}

void Controller::FinishRace(bool won) {
    // A loser is reset without a dance.
    if (!won) {
        ResetRacer();
        return;
    }
    if (GameUI::UiManagerNew* ui = GameUI::UiManagerNew::Instance.Get())
        if (GameUI::GamePlayUi* hud = ui->gamePlayUi.Get())
            if (engine::Object* banner = hud->eliminateGo.Get()) banner->SetActive(false);
    // Comes before the dance, because the reset clears the animator flags and fires the Finish
    // trigger.
    ResetRacer();
    int dance = 0;
    if (StoreManager* store = StoreManager::Instance.Get()) dance = store->AnimationInUse;
    SetAnimFloat("DanceType", static_cast<float>(dance));
    SetAnimTrigger("Dance");
    // Half a turn from the depth axis, so the winner looks towards the side where the camera
    // stands.
    if (engine::Transform* t = ModelTransform()) t->SetEulerAngles({0, 180, 0});
}

void Controller::FinishGame(bool won) { StartRoutine(FinishSlowdownRoutine(won)); }

engine::Routine Controller::FinishSlowdownRoutine(bool won) {
    // Bounded: a racer that never settles (it fell, or a ride holds it) is stopped after 5 s all the same.
    float waitStart = Now();
    co_await engine::Until{[this, waitStart] {
        return playerState == PlayerState::OnGround || Now() - waitStart >= 5.0f;
    }};
    // Random waits here and below keep racers that finish together from stopping in step.
    co_await engine::Seconds{engine::Random::Float(0.1f, 0.3f)};
    float left = engine::Random::Float(0.2f, 0.5f);
    auto directionTest = [this] {
        engine::Rigidbody* rb = rigid.Get();
        Vector3 v = rb ? rb->velocity() : Vector3::zero();
        // Above 0 while the body still moves along its run; it drops to 0 or below when the racer
        // stands or is thrown back.
        return Vector3::Dot(moveDirection.normalized(), v.normalized());
    };
    float d = directionTest();
    while (left > 0 && d > 0) {
        // Brakes by 5% per frame, for example from 10 to 9.5 and then 9.03. The loop ends after
        // 0.2 to 0.5 s even if the racer is still moving.
        if (engine::Rigidbody* rb = rigid.Get()) rb->SetVelocity(rb->velocity() * 0.95f);
        d = directionTest();
        left -= engine::Time::deltaTime;
        co_await engine::EndOfFrame{};
    }
    // The reset stops this routine too; the rest of this step still runs.
    ResetRacer();
    if (!won) {
        SetAnimFloat("CryType", static_cast<float>(engine::Random::Int(0, 1)));
        SetAnimTrigger("Cry");
    }
}

void Controller::Die() {
    // Must come first: the reset hides the death effect and stops the routines, so done later it
    // would undo the lines below.
    ResetRacer();
    if (CharacterBase* m = activeCharacter.Get()) m->gameObject()->SetActive(false);
    if (engine::Object* fx = dieFx.Get()) fx->SetActive(true);
    StartRoutine(DieFxHideRoutine());
}

engine::Routine Controller::DieFxHideRoutine() {
    // If the racer is reset within these two seconds, the routine is stopped, and the reset hides
    // the effect itself.
    co_await engine::Seconds{2.0f};
    if (engine::Object* fx = dieFx.Get()) fx->SetActive(false);
}

void Controller::ResetAnimatorFlags() {
    // Every ride's flag, the air boots' too: a racer reset while hovering must not start the next
    // race in the hover pose.
    SetAnimFloat("JumpType", 0);
    for (const char* flag : {"OnGround", "OnWall", "isJumped", "OnZipline", "isSliding", "OnPole", "OnLadder", "OnRope",
                             "OnSwing", "isFlipPlatform", "OnAirBoots"})
        SetAnimBool(flag, false);
    SetAnimTrigger("Finish");
}

void Controller::ResetRacer() {
    // Rides stop first so that none moves the racer again after the reset.
    for (auto& c : interactionControls)
        if (InteractionControl* ic = c.Get()) ic->StopControl();
    // A running root-motion section ends here: its later state exit must not bring back a
    // racer that has finished or been eliminated.
    StopAllRoutines();
    // StopAllRoutines has ended the re-enable routine, so the old handle must not be stopped again
    // later.
    moveForceRoutine = {};
    if (CharacterBase* m = activeCharacter.Get())
        if (RootMotionManager* rm = m->GetComponent<RootMotionManager>()) rm->CancelSection();
    ResetAnimatorFlags();
    ClearRankIcons();
    // Still and upright; the model keeps its heading.
    ResetVelocity();
    transform().SetEulerAngles({0, 0, 0});
    // Tilt from a ride is removed while the turn about the upright axis stays.
    if (engine::Transform* t = ModelTransform()) t->SetEulerAngles({0, t->eulerAngles().y, 0});
    // No ride state or area push carries over into the next start.
    playerState = PlayerState::OnGround;
    // Has to come before speedMultiplier is set to 1 below, because it writes back the speed saved
    // when the area began. It also restores jumpPower, which is not reset anywhere else here.
    ResetAreaForce();
    // No effect stays on show on a racer that is out or waiting.
    if (CharacterBase* m = activeCharacter.Get()) {
        m->SetStepState(false);
        m->SetSlideState(false);
    }
    if (engine::Object* fx = dieFx.Get()) fx->SetActive(false);
    // Rides may have moved the model off its drawing depth.
    UpdatePlayerPosition();
    // Per-race counters and flags start fresh for the next race.
    speedMultiplier = 1;
    lapCount = 0;
    coinCount = 0;
    // From here Update and FixedUpdate return at once, until OnGameStarted sets the flag again.
    isGamePlaying = false;
    // The routine that would have lifted the block was stopped above, so the flag is cleared by
    // hand; otherwise the racer could not run in its next race.
    moveForceDisabled = false;
    doubleJumped = false;
    wallDirectionUpdate = false;
    canInteraction = true;
}
