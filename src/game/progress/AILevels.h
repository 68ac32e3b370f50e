#pragma once
// The opponents' difficulty level, which follows the player's results, and its two step sizes.

class AILevels {
public:
    static AILevels& Instance();

    // Read within 10 .. AIMaxValue, stored within 10 .. 100.
    int CurrentAILevel() const;
    void SetCurrentAILevel(int level);

    int GetIncreaseAmount() const;
    void SetIncreaseAmount(int amount);
    int GetDecreaseAmount() const;
    void SetDecreaseAmount(int amount);

    // A win (rank 1) raises the level, capped at AIMaxValue; any other rank lowers it.
    void UpdateAfterRace(int rank);

private:
    AILevels() = default;
};
