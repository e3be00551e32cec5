/*
 * Builds the consent popup once and then reuses it: Open creates the overlay canvas and its
 * widgets on the first call, attaches the calling platform and activates the object, while Close
 * just deactivates it. A press travels from a button to the attached platform's Answer, which
 * stores the choice and closes the form again.
 */
#include "sdk/ConsentFormView.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "sdk/ConsentPlatform.h"
#include "sdk/StandInUi.h"

namespace sdk {
namespace {

constexpr engine::Color kDim{0.0f, 0.0f, 0.0f, 0.7f};
constexpr engine::Color kSheet{1.f, 1.f, 1.f, 1.f};
constexpr engine::Color kInk{0.12f, 0.12f, 0.18f, 1.f};
constexpr engine::Color kAccept{0.10f, 0.45f, 0.85f, 1.f};
constexpr engine::Color kReject{0.55f, 0.57f, 0.62f, 1.f};

constexpr const char* kMessage =
    "Bubble Rescue asks for your consent to use your personal data to:\n"
    "- store and access information on your device\n"
    "- show personalised advertising and content\n"
    "- measure advertising and content performance\n"
    "- develop and improve products\n\n"
    "You can change your choice later in the settings.";

}  // namespace

ConsentFormView* ConsentFormView::instance_ = nullptr;

void ConsentFormView::Open(ConsentPlatform& platform) {
    if (!instance_) {
        // Without a running runtime nothing is built; the platform still counts its form as
        // showing, so a direct call of Answer can complete it without a view.
        if (!engine::Runtime::TryCurrent()) return;
        engine::GameObject* root = ui::MakeOverlayCanvas("ConsentForm", kSortingOrder);
        instance_ = root->AddComponent<ConsentFormView>();
        instance_->Build();
    }
    // Set on each call, because the kept view may outlive the platform it was built for.
    instance_->platform_ = &platform;
    instance_->gameObject().SetActive(true);
}

void ConsentFormView::Close() {
    if (instance_) instance_->gameObject().SetActive(false);
}

void ConsentFormView::Build() {
    engine::Transform& root = gameObject().transform;
    engine::Image* dim = ui::Panel(root, "Dim", {0.5f, 0.5f}, {}, {100, 100}, kDim, true);
    dim->rectTransform().Stretch();
    engine::Image* sheet =
        ui::Panel(dim->transform(), "Sheet", {0.5f, 0.5f}, {0, 0}, {680, 900}, kSheet, true);
    engine::Transform& s = sheet->transform();
    ui::Label(s, "Title", "Your privacy matters", 44, {0, 370}, {620, 70}, kInk);
    engine::Text* body = ui::Label(s, "Message", kMessage, 28, {0, 60}, {600, 480}, kInk);
    body->fontStyle = engine::FontStyle::Normal;
    body->alignment = engine::TextAnchor::MiddleLeft;
    // The handler looks up platform_ when pressed, not when built, so it reaches the latest
    // platform and does nothing after Detach.
    consentButton = ui::ButtonBox(s, "Consent", "Consent", {0, -270}, {560, 96}, kAccept, [this] {
        if (platform_) platform_->Answer(true);
    });
    rejectButton =
        ui::ButtonBox(s, "DoNotConsent", "Do not consent", {0, -385}, {560, 96}, kReject, [this] {
            if (platform_) platform_->Answer(false);
        });
}

// Clears the static pointer, so the next Open builds a new form instead of using a destroyed one.
void ConsentFormView::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace sdk
