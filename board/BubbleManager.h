// BubbleManager: the level's bubble catalogue. Looks records up by ID and by
// (kind, colour), with the logged fallbacks the board relies on, draws random
// colours and kinds from the colours left on the board, and hands the pop-effect
// templates to the effect controller at level start.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/Bubble.h"
#include "board/BubbleData.h"
#include "board/BubbleType.h"
#include "engine/runtime/Behaviour.h"

namespace board {

class GameController;

class BubbleManager : public engine::Behaviour {
public:
    /// The catalogue order of colours: every list of available colours is built in it.
    static constexpr std::array<BubbleColor, 7> kColorOrder{
        BubbleColor::Blue, BubbleColor::Cyan, BubbleColor::Green, BubbleColor::Purple,
        BubbleColor::Pink, BubbleColor::Red,  BubbleColor::Yellow};

    /// Index of a colour in the designer's skin arrays (buddy skins, change-colour and
    /// add-bubble sprites); -1 for a colour without a skin (callers then pick at random).
    static int SkinIndex(BubbleColor color);

    /// Catalogue from the resource `resource` (the game's file by default).
    explicit BubbleManager(std::string resource = "Bubbles/bubbleCatalogue");
    /// Catalogue from records already in memory (tests, tools).
    BubbleManager(std::vector<BubbleData> records, BubbleTuning tuning);

    std::vector<BubbleData> bubbleDatas;
    BubbleTuning tuning;
    std::array<BubbleColor, 7> bubbleColors = kColorOrder;
    std::unordered_map<std::int32_t, std::size_t> dictionBubbleDatas;
    std::map<std::pair<BubbleType, BubbleColor>, std::size_t> dictionTypeDatas;

    /// Empty when the catalogue loaded; else the message naming the file and field.
    const std::string& loadError() const { return loadError_; }

    /// The record of ID; logs "UnKnow ID : <ID>" and returns the first record when missing.
    const BubbleData& GetData(std::int32_t ID) const;
    /// Logs "Bug Select new Bubble :<type>-<color>" and returns (Normal, Blue) when missing.
    const BubbleData& GetData(BubbleType type, BubbleColor color) const;
    const BubbleData* FindData(std::int32_t ID) const;
    const BubbleData* FindData(BubbleType type, BubbleColor color) const;
    std::int32_t GetID(BubbleType type, BubbleColor color) const;
    std::int32_t GetRotation(BubbleType type, BubbleColor color) const;
    /// The layer of ID, or the layer of the second record when missing.
    std::int32_t GetLayer(std::int32_t ID) const;

    /// A colour drawn among those the board shows (catalogue order); Blue when none.
    BubbleColor GetRandomColor();
    /// A random Iron, Bomb, Fire, Flash — or AddStep, Poison, Normal in a board colour.
    const BubbleData& GetRandSpecialType();
    /// Colours with a census count above 0, in catalogue order (census as last computed).
    std::vector<BubbleColor> AvailableColors() const;

    /// Builds the lookup maps; when the effect controller exists hands it the effects.
    void Awake() override;
    void OnDestroy() override;
    /// Hands the effect controller one entry per distinct effect template.
    void ApplyEffect();

    /// The catalogue of the running level.
    static BubbleManager* Instance;

private:
    void BuildMaps();
    GameController* Board() const;

    std::string resource_;
    bool fromMemory_ = false;
    std::string loadError_;
};

}  // namespace board
