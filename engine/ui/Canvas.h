// Canvas: the root of an interface tree, laid out on a 750-pixel-wide reference
// layout scaled to the screen. Overlay canvases draw after the world in order of
// their sorting order; camera and world canvases sort among the sprites by their
// layer and order. Including this header brings the whole interface kit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

namespace engine {

class Camera;

enum class RenderMode {
    ScreenSpaceOverlay,  ///< in screen pixels on top of everything
    ScreenSpaceCamera,   ///< fills the camera's view; element positions are world points
    WorldSpace,          ///< placed by its own transform; its rect's size delta is its size
};

class Canvas : public Behaviour {
public:
    static constexpr std::uint32_t kKind = kind::kCanvas;
    std::uint32_t kinds() const override { return kKind; }

    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// The camera of a camera canvas; the main camera when null.
    Camera* worldCamera = nullptr;
    int sortingOrder = 0;
    /// An overlay over the game (an advertisement, a consent form): a press on one of its
    /// elements belongs to it alone, and the game's own touch handling leaves that
    /// gesture alone (EventSystem::PressHeldByOverlay).
    bool holdsPointer = false;
    void SetSortingLayer(std::string_view name);
    const std::string& sortingLayerName() const;
    int sortingLayerID() const { return layer_; }

    // Scaler: scale = screen / reference, between width (0) and height (1) matching
    // in log space, so a 750-pixel-wide layout fills any screen width at match 0.
    Vector2 referenceResolution{750.f, 1334.f};
    float matchWidthOrHeight = 0.f;
    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// Size of the canvas in canvas units.
    Vector2 size() const;

    RectTransform& rectTransform() const { return *rect_; }
    Camera* camera() const;
    std::uint64_t serial() const { return serial_; }
    /// No canvas above it; nested canvases draw as part of their root.
    bool isRootCanvas() const;

    /// Lays out every canvas now (positions of interface elements become current).
    static void ForceUpdateCanvases();
    /// Lays out this canvas: its own placement and then every rectangle below it
    /// (with `onlyChanged`, the rectangles only when an interface element changed since
    /// its last layout).
    void Layout(bool onlyChanged = false);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RectTransform* rect_ = nullptr;
    int layer_ = 0;
    std::uint64_t serial_;
    bool listed_ = false;
    std::uint64_t laidOutAt_ = 0;  // the interface clock after the last layout
    bool laidOut_ = false;
};

}  // namespace engine
