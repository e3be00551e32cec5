// ConsentFormView: the consent platform's form on screen: a privacy message over
// the dimmed game with "Consent" and "Do not consent". It lives in the persistent
// scene above the game and the advertisement card.
#pragma once

#include "engine/runtime/Behaviour.h"

namespace engine {
class Button;
}

namespace sdk {

class ConsentPlatform;

class ConsentFormView : public engine::Behaviour {
public:
    static constexpr int kSortingOrder = 2100;

    /// Shows the form of `platform` (builds it the first time a runtime runs).
    static void Open(ConsentPlatform& platform);
    static void Close();
    static ConsentFormView* Instance() { return instance_; }

    engine::Button* consentButton = nullptr;
    engine::Button* rejectButton = nullptr;

    void Detach(const ConsentPlatform* platform) {
        if (platform_ == platform) platform_ = nullptr;
    }
    void OnDestroy() override;

private:
    void Build();
    ConsentPlatform* platform_ = nullptr;
    static ConsentFormView* instance_;
};

}  // namespace sdk
