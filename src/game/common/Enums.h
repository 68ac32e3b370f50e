/*
 * Gives the race flow and the screens one set of plain numbers to share, with text names for all
 * but GoldType and SeasonResult.
 */
#pragma once
// The enums that several subsystems share. Values are stored as integers; keep them.
#include <string>

enum class GameMode { battleRoyale = 0, fixedLap = 1 };
enum class UserAction { Nothing = 0, TryAgain = 1, Exit = 2, NextLevel = 3, CompleteSeason = 4 };
enum class GoldType { None = 0, Normal = 1, Bonus = 2 };
enum class SeasonResult { Failed = 0, LevelCompleted = 1, SeasonCompleted = 2 };
// These numbers index the name table in ToString, so they must run from 0 without gaps.
enum class PlayerState {
    OnGround = 0, OnAir = 1, ClimbingUp = 2, ClimbingDown = 3, OnZipline = 4, OnPole = 5,
    OnLadder = 6, OnRope = 7, OnSwing = 8, OnRamp = 9, OnAirBoots = 10
};
enum class PanelType { MainMenu = 0, Finish = 1, Search = 2, GamePlay = 3, WorldRecord = 4, Empty = 5 };
enum class ItemType { Tshirt = 0, Animation = 1, Character = 2 };
// Also indexes a name table; a new language goes at the end, together with its name.
enum class LanguageType { EN = 0, TR = 1, RU = 2, ZH = 3, KO = 4, JA = 5, PT = 6, DE = 7, FR = 8, ES = 9, IT = 10 };

const char* ToString(GameMode m);
const char* ToString(UserAction a);
const char* ToString(PlayerState s);
const char* ToString(ItemType t);
const char* ToString(PanelType p);
const char* ToString(LanguageType l);
