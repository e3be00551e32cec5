/*
 * Builds the object trees of three scenes in code and links their parts with plain pointers; the
 * behaviour belongs to the controllers that receive them. For the home screen, sprites and two
 * hand-made skeletons are created and given to the home controller. For the map, values loaded at
 * the start shape the chapter textures, the camera and the level database, and the spawner gets
 * callbacks for making buttons, chapters and links later. Textures are registered before the
 * sprites that name them, and the sound and lives managers are made only while no instance exists.
 */
#include "scenes/FlowScenes.h"

#include <algorithm>
#include <memory>

#include "base/GameDefine.h"
#include "base/SoundManager.h"
#include "base/UiElements.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/ui/Canvas.h"
#include "progression/FlowArt.h"
#include "progression/LevelSelectButton.h"
#include "progression/LevelSelectButtonSpawner.h"
#include "progression/LevelSelectController.h"
#include "progression/LiveManager.h"
#include "progression/LoadingManager.h"
#include "screens/HudArt.h"
#include "screens/UIHomeController.h"
#include "screens/UISelectLevelController.h"
#include "screens/UiKit.h"

namespace scenes {
namespace {

using engine::Vector2;
using progression::FlowArt;

// Position is local to `parent` and size is in the parent's units, so a picture under a scaled
// parent shrinks with it. The sky and the hills pass a null parent and are placed in world
// coordinates.
engine::SpriteRenderer* Picture(engine::Scene& scene, const std::string& name, const char* texture,
                                engine::Transform* parent, Vector2 at, Vector2 size, int order) {
    engine::GameObject* obj = scene.CreateObject(name, parent);
    obj->transform.SetLocalPosition(at);
    auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Named(texture);
    sprite->size = size;
    sprite->sortingOrder = order;
    return sprite;
}

/// The persistent managers, made once; a later copy removes itself.
void EnsureLiveManager(engine::Scene& scene) {
    // Both the loading scene and the map call this, so the map also has its lives manager when it
    // is opened without the loading scene.
    if (!progression::LiveManager::Instance)
        scene.CreateObject("LiveManager")->AddComponent<progression::LiveManager>();
}

// --- the home scene's cast -------------------------------------------------------------

std::shared_ptr<engine::SkeletonData> BalloonSkeleton() {
    // The body bone sits 4.2 above the root and carries a picture 8.25 high, so the picture's
    // lower edge is at 4.2 - 4.125 = 0.075. The root is therefore the balloon's foot, and placing
    // the object places that foot.
    auto d = std::make_shared<engine::SkeletonData>("balloon");
    const int root = d->AddBone("root", -1);
    const int body = d->AddBone("body", root, {0, 4.2f});
    d->AddSlot("balloon", body, {FlowArt::kBalloon, {0, 0}, 0, {6.4f, 8.25f}});
    // A squash (1.12 wide, 0.86 high) is followed by a smaller stretch. The scale is back at one
    // at 0.45, the clip's end, so another clip can follow without a jump in size.
    engine::SkeletonClip& jump = d->AddClip("Jump", 0.45f);
    jump.Scale(body, 0.f, {1, 1}).Scale(body, 0.15f, {1.12f, 0.86f}).Scale(body, 0.3f, {0.94f, 1.08f});
    jump.Scale(body, 0.45f, {1, 1});
    jump.Finish();
    // First and last keys are equal, -2 degrees and no lift, so the clip can repeat without a
    // visible seam. The body leans the other way and is 0.25 up at the half, 1.2.
    engine::SkeletonClip& idle = d->AddClip("Idle_after_jump", 2.4f);
    idle.Rotate(body, 0.f, -2.f).Rotate(body, 1.2f, 2.f).Rotate(body, 2.4f, -2.f);
    idle.Translate(body, 0.f, {0, 0}).Translate(body, 1.2f, {0, 0.25f}).Translate(body, 2.4f, {0, 0});
    idle.Finish();
    return d;
}

// Head and arms are children of the body, so they follow its squash, and everything follows the
// root. The arms rest at 150 and 30 degrees, mirrored about the vertical. Each arm picture is one
// unit long and shifted 0.45 along its bone, so it reaches from -0.05 to 0.95 and turns about the
// shoulder.
std::shared_ptr<engine::SkeletonData> PandaSkeleton() {
    auto d = std::make_shared<engine::SkeletonData>("panda");
    const int root = d->AddBone("root", -1);
    const int body = d->AddBone("body", root, {0, 1.1f});
    const int head = d->AddBone("head", body, {0, 1.25f});
    const int armL = d->AddBone("armL", body, {-0.7f, 0.35f}, 150.f);
    const int armR = d->AddBone("armR", body, {0.7f, 0.35f}, 30.f);
    d->AddSlot("armL", armL, {FlowArt::kPandaArm, {0.45f, 0}, 0, {1.f, 0.38f}});
    d->AddSlot("armR", armR, {FlowArt::kPandaArm, {0.45f, 0}, 0, {1.f, 0.38f}});
    d->AddSlot("body", body, {FlowArt::kPandaBody, {0, 0}, 0, {1.75f, 2.f}});
    d->AddSlot("head", head, {FlowArt::kPandaHead, {0, 0.2f}, 0, {2.f, 2.f}});
    // Keys are offsets from the rest pose, so the arms need opposite signs: 150 - 60 and 30 + 60
    // both give 90, which points both arms straight up at 0.3.
    engine::SkeletonClip& jump = d->AddClip("Jump", 0.85f);
    jump.Rotate(armL, 0.f, 0.f).Rotate(armL, 0.3f, -60.f).Rotate(armL, 0.85f, 0.f);
    jump.Rotate(armR, 0.f, 0.f).Rotate(armR, 0.3f, 60.f).Rotate(armR, 0.85f, 0.f);
    jump.Scale(body, 0.f, {1, 1}).Scale(body, 0.2f, {0.9f, 1.12f}).Scale(body, 0.85f, {1, 1});
    jump.Finish();
    // The bob is keyed on the root and so lifts the whole figure. The right arm waves during the
    // first second; its extra zero key at 2 holds it still for the second one. All tracks end on
    // their first value, for a seamless loop.
    engine::SkeletonClip& floating = d->AddClip("Floating", 2.f);
    floating.Translate(root, 0.f, {0, 0}).Translate(root, 1.f, {0, 0.18f}).Translate(root, 2.f, {0, 0});
    floating.Rotate(armR, 0.f, 0.f).Rotate(armR, 0.5f, 35.f).Rotate(armR, 1.f, 0.f).Rotate(armR, 2.f, 0.f);
    floating.Rotate(head, 0.f, -3.f).Rotate(head, 1.f, 3.f).Rotate(head, 2.f, -3.f);
    floating.Finish();
    return d;
}

// The animation component takes over the shared skeleton data, so the caller need not keep it. The
// drawing order goes to the renderer on the same object.
engine::SkeletonAnimation* Skeleton(engine::GameObject& obj, std::shared_ptr<engine::SkeletonData> data,
                                    int order) {
    auto* animation = obj.AddComponent<engine::SkeletonAnimation>(std::move(data));
    obj.AddComponent<engine::SkeletonRenderer>()->sortingOrder = order;
    return animation;
}

}  // namespace

void BuildLoadingScene(engine::Scene& scene, bool splash) {
    progression::LoadingManager::Build(scene);
    // The check keeps a second sound manager from being made when this scene is built again while
    // the first still exists.
    if (!base::SoundManager::Instance) scene.CreateObject("SoundManager")->AddComponent<base::SoundManager>();
    EnsureLiveManager(scene);
    auto* camera = scene.CreateObject("Main Camera")->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.33f, 0.62f, 0.95f, 1.f};
    if (splash) scene.CreateObject("UILoadingController")->AddComponent<progression::UILoadingController>();
}

// The controller is created early and its fields are filled as the pieces appear. Whoever adds a
// piece that should move must also hand its transform to the controller here.
void BuildHomeScene(engine::Scene& scene) {
    FlowArt::Register();
    screens::HudArt::Register();
    engine::GameObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // The size set below is half the view's height. At an aspect of 0.5, 5 / 0.5 = 10 wins over
    // 8.9 and the view is 10 wide; at 0.75, 6.67 loses to 8.9 and the view is 13.35 wide. The
    // floor of 0.1 keeps a zero aspect from dividing by zero.
    camera->MakeMain();
    // Ten units across on any phone; tablets see more of the sky and the ground.
    camera->orthographicSize = std::max(8.9f, 5.f / std::max(0.1f, camera->aspect()));
    camera->backgroundColor = {0.33f, 0.62f, 0.95f, 1.f};

    auto* home = scene.CreateObject("UIHomeController")->AddComponent<screens::UIHomeController>();
    home->mainCam = camera;
    // Centred at 20 and 70 high, the sky covers y from -15 to 55, so it still lies behind the
    // highest cloud, whose centre is at 4 + 6 * 6 = 40.
    Picture(scene, "Sky", FlowArt::kSky, nullptr, {0, 20}, {40, 70}, -100);
    // Clouds drift at their own depth as the camera comes down.
    for (int i = 0; i < 7; ++i) {
        // The layer starts at the origin and the cloud keeps its place as a child, so the parallax
        // can move the layer without knowing where the cloud is. For i = 4 the factor is 0.33, the
        // cloud sits at (-3, 28), measures 5 by 2.5 and has order -86.
        engine::GameObject* layer = scene.CreateObject("Clouds" + std::to_string(i));
        layer->transform.SetLocalPosition({0, 0});
        auto* parallax = layer->AddComponent<screens::ParallaxLayer>();
        parallax->camera = camera;
        parallax->factor = 0.25f + 0.08f * float(i % 3);
        home->moveParallaxes.push_back(parallax);
        // Odd clouds go right and even ones left, two to four units from the middle.
        const float x = (i % 2 ? 1.f : -1.f) * (2.f + float(i % 3));
        Picture(scene, "Cloud", FlowArt::kCloud, &layer->transform, {x, 4.f + 6.f * float(i)},
                {4.f + float(i % 3), 2.f + 0.5f * float(i % 3)}, -90 + i);
    }
    // The hills reach below the lowest view of the tallest phones.
    Picture(scene, "Hill", FlowArt::kHill, nullptr, {-4, -8.5f}, {14, 9}, -20);
    // The two hills overlap between x = -1.5 and 3, where this one is drawn in front. Their lower
    // edges are at -13 and -13.25.
    Picture(scene, "Hill", FlowArt::kHill, nullptr, {5, -9.f}, {13, 8.5f}, -19);
    engine::GameObject* trees1 = scene.CreateObject("GroupTree_1");
    engine::GameObject* trees2 = scene.CreateObject("GroupTree_2");
    // Each further tree stands nearer the middle, higher, smaller and behind the one before, which
    // gives depth. The third tree of the left group is at (-2.8, -3.6), 1.8 by 2.4, with order
    // -12. Both groups start at the origin, so each can be moved as a whole through its parent.
    for (int i = 0; i < 3; ++i) {
        Picture(scene, "Tree", FlowArt::kTree, &trees1->transform, {-4.6f + 0.9f * float(i), -5.2f + 0.8f * float(i)},
                {2.4f - 0.3f * float(i), 3.2f - 0.4f * float(i)}, -10 - i);
        Picture(scene, "Tree", FlowArt::kTree, &trees2->transform, {4.6f - 0.9f * float(i), -5.4f + 0.8f * float(i)},
                {2.4f - 0.3f * float(i), 3.2f - 0.4f * float(i)}, -10 - i);
    }
    home->groupTree_1 = &trees1->transform;
    home->groupTree_2 = &trees2->transform;

    engine::GameObject* balloon = scene.CreateObject("Balloon");
    balloon->transform.SetLocalPosition({-7.f, 12.f});
    home->balloonSkel = Skeleton(*balloon, BalloonSkeleton(), 5);
    home->balloon = &balloon->transform;
    // The points place the skeleton's root, so they say where the balloon's lower edge goes. The
    // starting position set above is not among them.
    home->ballonPath = {{-5.5f, 8.f}, {-3.4f, 4.6f}, {-2.85f, 3.7f}};

    // The cast stands on a stage of its own, so that its marks read in its own units.
    engine::GameObject* cast = scene.CreateObject("Cast");
    // A child at x is shown at 0.3 + 0.7 * x. The mark (6, 0.4) of `soc` becomes (4.5, 0.68) in
    // the world, and its 2.5 units of size become 1.75.
    cast->transform.SetLocalPosition({0.3f, 0.4f});
    cast->transform.SetLocalScale(0.7f);
    engine::GameObject* panda = scene.CreateObject("Dodar", &cast->transform);
    home->dodarSkel = Skeleton(*panda, PandaSkeleton(), 20);
    home->dodar = &panda->transform;
    // Only the transform's address is kept here; the sprite component stays with its object. The
    // pointer is valid as long as that object exists.
    home->soc = &Picture(scene, "Soc", FlowArt::kSoc, &cast->transform, {6.f, 0.4f}, {2.5f, 2.5f}, 12)->transform();
    home->pig = &Picture(scene, "Pig", FlowArt::kPig, &cast->transform, {-6.f, 1.18f}, {2.5f, 2.5f}, 12)->transform();

    engine::GameObject* title = scene.CreateObject("Title");
    title->transform.SetLocalPosition({0, 7.7f});
    auto* titleText = title->AddComponent<engine::TextMesh>();
    titleText->text = "Bubble Rescue";
    titleText->fontSize = 110;
    titleText->characterSize = 1.f;
    titleText->color = {1.f, 0.86f, 0.30f, 1};
    titleText->outline = true;
    titleText->outlineColor = {0.35f, 0.12f, 0.05f, 1};
    titleText->outlineWidth = 6.f;
    // Above the panda at 20 and the balloon at 5, so the title stays readable when they pass
    // behind it.
    titleText->sortingOrder = 30;
    home->title = &title->transform;

    engine::GameObject* canvas = scene.CreateObject("HomeUI");
    canvas->AddComponent<engine::Canvas>();
    // The button hangs from the safe area instead of the canvas, so its anchor at the lower middle
    // stays clear of notches and system bars. The click handler holds the raw controller pointer,
    // which works because both belong to this scene.
    engine::RectTransform& safe = base::AddNode(canvas->transform, "SafeArea", {0.5f, 0.5f}, {}, {});
    safe.gameObject().AddComponent<engine::SafeArea>();
    home->playBtn = screens::AddButton(safe.transform(), "HomePlay", "Play", {0.5f, 0.f}, {0, 200},
                                       {380, 130}, [home] { home->PlayButtonClick(); }, 60);
}

// Work goes from values to pictures, then the camera, and last the spawner that needs them all. No
// level button is made here: the spawner gets the means to make them.
void BuildSelectLevelScene(engine::Scene& scene) {
    using namespace progression;
    FlowArt::Register();
    EnsureLiveManager(scene);
    MapValues values = MapValues::Load();
    // The distance from one chapter's start to the next: the chapter itself plus the link above
    // it.
    const float pitch = values.chapterHeight + values.chapterLinkHeight;
    // At least one template, since the chapter callback takes an index modulo the number of
    // textures and an empty list would divide by zero.
    const int templates = std::max(1, values.chapterTemplates);
    std::vector<std::string> chapterTextures;
    for (int t = 0; t < templates; ++t) {
        // The stretch of the path through this template's levels, in the chapter's own frame.
        std::vector<Vector2> points;
        // The stored positions cover a pattern of several chapters, and templates beyond it start
        // over. With a pattern of 3 chapters, template 4 draws the path of chapter 1. The pattern
        // must hold at least one whole chapter, or the modulo below fails.
        const int pattern = MapValues::kPatternLevels / MapValues::levelPerChapter;
        const int chapter = t % pattern;
        for (int i = 0; i < MapValues::levelPerChapter; ++i) {
            // Stored heights run on through the whole pattern, so the pitch of the chapters below
            // is taken off. For chapter 2, the points lose 2 * pitch and start near the chapter's
            // own foot.
            const Vector2 p = values.positions[std::size_t(chapter * MapValues::levelPerChapter + i)];
            points.push_back({p.x, p.y - float(chapter) * pitch});
        }
        chapterTextures.push_back(FlowArt::RegisterChapter(t, values.chapterHeight, points));
    }
    FlowArt::RegisterLink(values.chapterLinkHeight);
    const int buttonLayer = engine::PhysicsLayers::AddLayer(LevelSelectButton::kLayer);

    engine::GameObject* cameraObject = scene.CreateObject("Map Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->MakeMain();
    // Half the height, raised if the screen is too narrow to show `minWidth`. With a minimum width
    // of 10 and an aspect of 0.5, at least 10 * 0.5 / 0.5 = 10 is needed.
    camera->orthographicSize =
        std::max(values.orthographicSize, values.minWidth * 0.5f / std::max(0.1f, camera->aspect()));
    camera->backgroundColor = values.background;

    auto* controller = scene.CreateObject("LevelSelectController")->AddComponent<LevelSelectController>();
    controller->mapCamera = camera;
    controller->gameObject().AddComponent<ButtonClickChecker>()->mapCamera = camera;

    // Chapters and buttons have separate roots. Only the chapters' root is moved by `mapStartPos`,
    // so the buttons' local positions are also their world positions.
    engine::GameObject* backgroundRoot = scene.CreateObject("Chapters");
    backgroundRoot->transform.SetLocalPosition(values.mapStartPos);
    engine::GameObject* buttonRoot = scene.CreateObject("Buttons");
    buttonRoot->transform.SetLocalPosition({0, 0});
    engine::GameObject* avatar = scene.CreateObject("Avatar");
    auto* avatarSprite = avatar->AddComponent<engine::SpriteRenderer>();
    avatarSprite->sprite = engine::Sprite::Named(FlowArt::kAvatar);
    avatarSprite->size = {1.3f, 1.7f};
    avatarSprite->sortingOrder = 40;

    // As a child of the camera, the spawner's object travels with the view; what it makes goes
    // under the parents passed to the callbacks.
    engine::GameObject* spawnerObject = scene.CreateObject("LevelSelectButtonSpawner", &cameraObject->transform);
    auto* spawner = spawnerObject->AddComponent<LevelSelectButtonSpawner>();
    spawner->values = values;
    // Built from the same values as the chapter pictures, so that the buttons lie on the painted
    // path. A change to the values has to reach both.
    spawner->database = LevelSelectDatabase::Build(values, base::GameDefine::MAX_LEVEL);
    spawner->mapCamera = camera;
    spawner->buttonRoot = &buttonRoot->transform;
    spawner->backgroundRoot = &backgroundRoot->transform;
    spawner->avatar = &avatar->transform;
    // Runs long after this function has returned, so it captures the layer by value and gets the
    // scene from the parent. It sets up structure and drawing order (button 10, stars 11, number
    // 12); the number's text and the pictures shown are left for later.
    spawner->makeButton = [buttonLayer](engine::Transform& parent) {
        engine::GameObject* obj = parent.gameObject().scene().CreateObject("LevelSelectButton", &parent);
        obj->tag = LevelSelectButton::kTag;
        obj->layer = buttonLayer;
        auto* button = obj->AddComponent<LevelSelectButton>();
        button->btnSprites = {FlowArt::kButtonOpen, FlowArt::kButtonLocked};
        button->starSprites = {FlowArt::kStarOn, FlowArt::kStarOff};
        button->sprButton = obj->AddComponent<engine::SpriteRenderer>();
        button->sprButton->size = {1.2f, 1.2f};
        button->sprButton->sortingOrder = 10;
        // The collider has the size of the picture, so a tap counts exactly where the button is
        // drawn. Change both together.
        obj->AddComponent<engine::BoxCollider2D>()->SetSize({1.2f, 1.2f});
        engine::GameObject* number = parent.gameObject().scene().CreateObject("Number", &obj->transform);
        number->transform.SetLocalPosition({0, 0.02f});
        button->levelNumber = number->AddComponent<engine::TextMesh>();
        button->levelNumber->fontSize = 40;
        button->levelNumber->characterSize = 1.2f;
        button->levelNumber->outline = true;
        button->levelNumber->outlineColor = {0.42f, 0.16f, 0.05f, 1};
        button->levelNumber->sortingOrder = 12;
        engine::GameObject* stars = parent.gameObject().scene().CreateObject("Stars", &obj->transform);
        stars->transform.SetLocalPosition({0, -0.62f});
        button->starObj = stars;
        // The stars stand at -0.4, 0 and 0.4, the middle one slightly lower. At 0.42 wide,
        // neighbours overlap by 0.02.
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* star = parent.gameObject().scene().CreateObject("Star", &stars->transform);
            star->transform.SetLocalPosition({-0.4f + 0.4f * float(i), i == 1 ? -0.06f : 0.f});
            auto* sprite = star->AddComponent<engine::SpriteRenderer>();
            sprite->size = {0.42f, 0.42f};
            sprite->sortingOrder = 11;
            button->sprStars[std::size_t(i)] = sprite;
        }
        return button;
    };
    // The texture names are copied into the callback because the local list ends with this
    // function. Indices wrap: with 3 templates, index 7 uses texture 1.
    spawner->makeChapter = [chapterTextures](engine::Transform& parent, int templateIndex) {
        engine::GameObject* obj = parent.gameObject().scene().CreateObject("Chapter", &parent);
        auto* chapter = obj->AddComponent<LevelSelectChapter>();
        chapter->sprite = obj->AddComponent<engine::SpriteRenderer>();
        chapter->sprite->sprite =
            engine::Sprite::Named(chapterTextures[std::size_t(templateIndex) % chapterTextures.size()],
                                  FlowArt::kMapPixelsPerUnit);
        chapter->sprite->sortingOrder = -20;
        return chapter;
    };
    // One order above the chapters, so the link covers their edges where they meet.
    spawner->makeLink = [](engine::Transform& parent) {
        engine::GameObject* obj = parent.gameObject().scene().CreateObject("ChapterLink", &parent);
        auto* link = obj->AddComponent<ChapterLink>();
        link->sprite = obj->AddComponent<engine::SpriteRenderer>();
        link->sprite->sprite = engine::Sprite::Named(FlowArt::kLink, FlowArt::kMapPixelsPerUnit);
        link->sprite->sortingOrder = -19;
        return link;
    };
    screens::UISelectLevelController::Build(scene);
}

}  // namespace scenes
