/*
 * Keeps idle objects of each PoolItem kind, and idle bubbles, ready for reuse. Awake registers the
 * kinds and fills their lists; GetObj and SetObj move objects out and in, while GetBubble and
 * SetBubble do so for bubbles and tell their listeners. An IndexObj on each object holds its kind,
 * resting scale and owning pool, so SetObj can file it and a destroyed object can be dropped from
 * the lists. Awake has to run first, since GetObj refuses a kind that is not registered.
 */
#include "board/pools/PoolObj.h"

#include <algorithm>

#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

namespace board {

PoolObj* PoolObj::instance = nullptr;

void IndexObj::OnDestroy() {
    // Something outside the pool freed one of its objects: drop it from the idle lists
    // so it is never handed out again.
    if (pool_ && PoolObj::instance == pool_) pool_->Forget(gameObject());
}

PoolObj::PoolObj(std::vector<InputObj> inputs, BubbleTemplate bubbleTemplate_,
                 engine::Transform* itemParent)
    : listInputObj(std::move(inputs)),
      bubbleTemplate(std::move(bubbleTemplate_)),
      ItemParent(itemParent) {}

PoolObj::~PoolObj() {
    if (instance == this) instance = nullptr;
}

void PoolObj::Awake() {
    hidePos = {0.f, -100.f};
    if (!ItemParent) ItemParent = &transform();
    instance = this;
    for (const auto& entry : listInputObj) {
        if (!entry.objTemplate) {
            engine::Log::Warning("PoolObj: no template for pool item " +
                                 std::string(PoolItemName(entry.type)));
            continue;
        }
        // Registered only once a template is known to exist, so GetObj can call it without another
        // test.
        dictInputObj[entry.type] = entry;
        auto& idle = listDict[entry.type];
        // Clamping to 0 keeps a negative count from becoming a huge unsigned size. The extra 4
        // leaves room for a few objects made later.
        idle.reserve(static_cast<std::size_t>(std::max(entry.firstInstance, 0)) + 4);
        for (int i = 0; i < entry.firstInstance; ++i) {
            engine::GameObject* obj = MakeObj(entry);
            // A failing template ends the filling of this kind, but the kind stays registered and
            // GetObj will try the template again.
            if (!obj) break;
            if (entry.isDeActive)
                obj->SetActive(false);
            else
                obj->transform.SetPosition(hidePos);
            idle.push_back(obj);
        }
    }
}

void PoolObj::OnDestroy() {
    if (instance == this) instance = nullptr;
}

engine::GameObject* PoolObj::MakeObj(const InputObj& entry) {
    engine::GameObject* obj = entry.objTemplate(&transform());
    if (!obj) {
        engine::Log::Error("PoolObj: the template of " + std::string(PoolItemName(entry.type)) +
                           " made no object");
        return nullptr;
    }
    auto* index = obj->GetComponent<IndexObj>();
    if (!index) index = obj->AddComponent<IndexObj>();
    index->index = entry.type;
    // Read after the template has finished, so this is the scale that SetObj restores on each
    // return.
    index->localScale = obj->transform.localScale();
    index->pool_ = this;
    // Counts objects ever made. Taking, returning or losing one does not lower it.
    ++created_[entry.type];
    return obj;
}

engine::GameObject* PoolObj::GetObj(PoolItem type) {
    auto entryIt = dictInputObj.find(type);
    if (entryIt == dictInputObj.end()) {
        engine::Log::Error("PoolObj: no pooled kind " + std::string(PoolItemName(type)));
        return nullptr;
    }
    const InputObj& entry = entryIt->second;
    auto& idle = listDict[type];
    if (idle.empty()) {
        engine::GameObject* obj = MakeObj(entry);
        if (obj) obj->SetActive(true);
        return obj;
    }
    // Last in, first out: the object returned most recently goes out first. It is still parented
    // to the pool and keeps its old position, so the caller must place it.
    engine::GameObject* obj = idle.back();
    idle.pop_back();
    if (entry.isDeActive) obj->SetActive(true);
    return obj;
}

void PoolObj::SetObj(engine::GameObject* newObj) {
    if (!newObj) {
        engine::Log::Warning("1");
        return;
    }
    auto* index = newObj->GetComponent<IndexObj>();
    // Without an IndexObj of this pool there is no list to file the object under, so it is left
    // untouched.
    if (!index || index->pool_ != this) {
        engine::Log::Error("PoolObj: " + newObj->name + " was not made by this pool");
        return;
    }
    auto& idle = listDict[index->index];
    // A second give-back of the same object would hand it out twice later.
    if (std::find(idle.begin(), idle.end(), newObj) != idle.end()) return;
    // Idle objects live under the pool, so freeing whatever held them never frees them.
    newObj->transform.SetParent(&transform());
    // Set after the change of parent, so the recorded value stands whatever that change did to the
    // local scale.
    newObj->transform.SetLocalScale(index->localScale);
    idle.push_back(newObj);
    auto entryIt = dictInputObj.find(index->index);
    if (entryIt == dictInputObj.end()) return;
    if (entryIt->second.isDeActive)
        newObj->SetActive(false);
    else if (entryIt->second.isHide)
        newObj->transform.SetPosition(hidePos);
}

Bubble* PoolObj::MakeBubble() {
    Bubble* bubble = nullptr;
    if (bubbleTemplate) {
        bubble = bubbleTemplate(ItemParent);
    } else {
        BubbleTuning tuning =
            BubbleManager::Instance ? BubbleManager::Instance->tuning : BubbleTuning{};
        bubble = Bubble::Create(ItemParent, tuning);
    }
    if (!bubble) return nullptr;
    auto* index = bubble->gameObject().GetComponent<IndexObj>();
    if (!index) index = bubble->gameObject().AddComponent<IndexObj>();
    // Bubbles are kept in listBubbleDisable and have no PoolItem kind. They carry an IndexObj so
    // that destroying one reaches Forget.
    index->index = PoolItem::None;
    index->localScale = {1.f, 1.f};
    index->pool_ = this;
    ++createdBubbles_;
    return bubble;
}

namespace {

// Returns a reference, so the fallback record is static and outlives the call.
const BubbleData& Record(std::int32_t ID) {
    static const BubbleData kMissing{};
    if (BubbleManager::Instance) return BubbleManager::Instance->GetData(ID);
    engine::Log::Error("PoolObj: no bubble catalogue for ID " + std::to_string(ID));
    return kMissing;
}

}  // namespace

Bubble* PoolObj::GetBubble(std::int32_t ID, bool forceNewBall) {
    Bubble* bubble = nullptr;
    bool reused = false;
    if (!forceNewBall) {
        // Discards entries that are null, being destroyed or already active again, until a usable
        // one turns up. With forceNewBall the idle list is left as it is.
        while (!listBubbleDisable.empty()) {
            Bubble* candidate = listBubbleDisable.back();
            listBubbleDisable.pop_back();
            if (candidate && !candidate->gameObject().destroying() &&
                !candidate->gameObject().activeSelf()) {
                bubble = candidate;
                reused = true;
                break;
            }
        }
    }
    if (!bubble) {
        bubble = MakeBubble();
        if (!bubble) return nullptr;
        bubble->SetSpriteData(Record(ID));
        NotifyTaken(*bubble);
    }
    if (reused) {
        // A new life: whoever still follows the bubble's last one can tell.
        ++bubble->generation;
        // A bubble that last had the same ID keeps its sprite data, which saves the lookup.
        if (bubble->data.ID != ID) bubble->SetSpriteData(Record(ID));
        if (bubble->render) bubble->render->SetSortingLayer("Default");
        if (bubble->ball) {
            bubble->ball->SetLocalRotation(0.f);
            bubble->ball->SetLocalScale(1.f);
            bubble->ball->SetLocalPosition({0.f, 0.f});
        }
        // Listeners hear of the new life while the bubble is still inactive, before any enabling
        // code runs.
        NotifyTaken(*bubble);
        bubble->SetActive(true);
        bubble->transform().SetLocalScale(1.f);
        int bubbleLayer = engine::PhysicsLayers::AddLayer("Bubble");
        // A negative number means no layer was obtained, and the bubble keeps the one it has.
        if (bubbleLayer >= 0) bubble->gameObject().layer = bubbleLayer;
        if (bubble->render) bubble->render->color.a = 1.f;
    }
    // Runs for new and reused bubbles alike, after their data is set.
    bubble->Reset();
    return bubble;
}

void PoolObj::SetBubble(Bubble* bubble) {
    if (!bubble) return;
    if (std::find(listBubbleDisable.begin(), listBubbleDisable.end(), bubble) !=
        listBubbleDisable.end())
        return;
    // Listed before the clean-up, so a nested call for the same bubble from one of the callbacks
    // below stops at the duplicate check.
    listBubbleDisable.push_back(bubble);
    bubble->SetActive(false);
    bubble->RemoveAnimation();
    // An Air bubble keeps its child object; for other types the child goes back to the idle list
    // of its own kind.
    if (bubble->childObject && bubble->type != BubbleType::Air) {
        engine::GameObject* child = bubble->childObject;
        bubble->childObject = nullptr;
        bubble->childObjectKind = PoolItem::None;
        child->transform.SetParent(nullptr);
        SetObj(child);
    }
    if (bubble->data.useAnimObject && bubble->animObject) {
        engine::GameObject* anim = bubble->animObject;
        bubble->animObject = nullptr;
        anim->transform.SetParent(nullptr);
        SetObj(anim);
    }
    bubble->listPreCacheBubbles.clear();
    // Comes last, so listeners see an inactive bubble that has already given up its pooled parts.
    NotifyReturned(*bubble);
}

void PoolObj::NotifyTaken(Bubble& bubble) {
    // PoolListener is an interface that a component may implement, hence the cast on each one.
    for (auto& c : bubble.gameObject().components())
        if (auto* l = dynamic_cast<PoolListener*>(c.get())) l->OnTakenFromPool();
}

void PoolObj::NotifyReturned(Bubble& bubble) {
    for (auto& c : bubble.gameObject().components())
        if (auto* l = dynamic_cast<PoolListener*>(c.get())) l->OnReturnedToPool();
}

void PoolObj::Forget(engine::GameObject& object) {
    // Searches every list, idle or not, because erasing an absent pointer changes nothing.
    for (auto& [type, idle] : listDict) std::erase(idle, &object);
    std::erase_if(listBubbleDisable, [&](Bubble* b) { return b && &b->gameObject() == &object; });
}

std::size_t PoolObj::IdleCount(PoolItem type) const {
    // Uses find because operator[] would add an empty list for an unknown kind, which a const
    // query cannot do.
    auto it = listDict.find(type);
    return it == listDict.end() ? 0 : it->second.size();
}

std::size_t PoolObj::CreatedCount(PoolItem type) const {
    auto it = created_.find(type);
    return it == created_.end() ? 0 : it->second;
}

}  // namespace board
