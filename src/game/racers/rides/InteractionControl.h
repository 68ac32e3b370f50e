#pragma once
// The ride controls that a reset can stop from outside.
class InteractionControl {
public:
    virtual ~InteractionControl() = default;
    // Stops every timed sequence of the control and nothing more.
    virtual void StopControl() = 0;
};
