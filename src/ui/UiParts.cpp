/*
 * Builds interface pieces by adding a child node under a given parent and hanging components on
 * it; the larger pieces are put together from the smaller ones. Rect and Stretch make the node
 * with its RectTransform, the Add functions put a component on a node that already exists, and
 * MakeButton, Backdrop and Card combine them. No state is kept here between calls: the result is
 * the node tree under the parent. LabelNumbers finds its text by the child name that MakeButton
 * gave it, so the two must agree on that name.
 */
#include "ui/UiParts.h"

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tools/LocalizationWrapper.h"
#include "ui/FitToCanvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Korvel::UiParts
{

using Engine::Button;
using Engine::Color;
using Engine::Image;
using Engine::Node;
using Engine::RectTransform;
using Engine::Text;
using Engine::Vector2;

Node* Rect(Node& parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos)
{
    Node* n = parent.CreateChild(name);
    n->AddComponent<RectTransform>()->SetAnchor(anchor, size, pos);
    return n;
}

Node* Stretch(Node& parent, const std::string& name)
{
    Node* n = parent.CreateChild(name);
    n->AddComponent<RectTransform>()->SetStretch();
    return n;
}

Image* AddImage(Node& n, const std::string& sprite, Color color, bool sliced)
{
    auto* img = n.AddComponent<Image>();
    img->sprite = sprite;
    img->color = color;
    img->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    return img;
}

Text* AddText(Node& n, const std::string& text, float size, Color color, bool shadow)
{
    auto* t = n.AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->shadow = shadow;
    return t;
}

Text* AddTerm(Node& n, const std::string& term, float size, Color color, bool shadow)
{
    // The text starts empty because the term is handed to Translation together with the component.
    Text* t = AddText(n, "", size, color, shadow);
    LocalizationWrapper::Translation(t, term);
    return t;
}

Button* MakeButton(Node& parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos,
                   Color color, const std::string& icon, const std::string& label, float labelSize)
{
    Node* n = Rect(parent, name, anchor, size, pos);
    AddImage(*n, "ui_button", color, true);
    auto* button = n->AddComponent<Button>();
    if (!icon.empty())
    {
        // The icon is a square of 58% of the shorter side: a 300 x 100 button gets one of 58 x 58.
        float side = std::min(size.x, size.y) * 0.58f;
        // Centred when alone; beside a label it moves to the left end. For 300 x 100, x = -150 +
        // 29 + 36 = -85.
        float x = label.empty() ? 0.0f : -size.x * 0.5f + side * 0.5f + 36.0f;
        Node* i = Rect(*n, "Icon", {0.5f, 0.5f}, {side, side}, {x, 6.0f});
        AddImage(*i, icon, Color::White())->raycastTarget = false;
    }
    if (!label.empty())
    {
        Node* l = Stretch(*n, "Label");
        // Room at the ends, so that a long label (shrunk to fit) keeps clear of the rounded edge.
        const float inset = std::min(size.x, size.y) * 0.14f;
        // With an icon the left inset grows to half the shorter side: on 300 x 100 it is 50
        // instead of 14, while the right stays 14.
        l->GetComponent<RectTransform>()->SetStretch(icon.empty() ? inset : std::min(size.x, size.y) * 0.5f,
                                                     0.0f, inset, 8.0f);
        AddTerm(*l, label, labelSize, Color::White(), true);
    }
    return button;
}

void LabelNumbers(Button& button, const std::string& term, std::vector<int64_t> numbers)
{
    Node* label = button.GetNode().Find("Label");
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    // MakeButton adds the Label child only for a non-empty label, so a button made without one
    // breaks this precondition.
    assert(text && "LabelNumbers needs a button made with a label");
    LocalizationWrapper::TranslationWith(text, term, std::move(numbers));
}

EffectUI* AddEffect(Node& n, EffectUI::ActionType action, EffectUI::EffectType effect, float time,
                    Engine::Ease ease)
{
    auto* e = n.AddComponent<EffectUI>();
    e->action = action;
    e->effect = effect;
    e->time = time;
    e->ease = ease;
    return e;
}

void Backdrop(Node& screen, float alpha)
{
    Node* veil = Stretch(screen, "Backdrop");
    AddImage(*veil, "", Color(0.02f, 0.03f, 0.08f, alpha));
}

Node* Card(Node& screen, Vector2 size, Vector2 pos, Color header, const std::string& title)
{
    // The vertical offset counts twice, as room is measured evenly about the centre. A 900 x 1000
    // card at y = -50 asks for 980 x 1255 (1000 + 75 + 100 + 80).
    Node* fit = Stretch(screen, "Fit");
    // The header stands half above the card; some room is kept round it.
    fit->AddComponent<FitToCanvas>()->minimum = {size.x + 80.0f,
                                                 size.y + 75.0f + 2.0f * std::fabs(pos.y) + 80.0f};
    Node* card = Rect(*fit, "Card", {0.5f, 0.5f}, size, pos);
    AddImage(*card, "ui_panel", Color::White(), true);
    Node* band = Rect(*card, "Header", {0.5f, 1.0f}, {size.x - 120.0f, 150.0f}, {0.0f, 0.0f});
    AddImage(*band, "ui_pill", header, true);
    Node* titleNode = Stretch(*band, "Title");
    AddTerm(*titleNode, title, 74.0f, Color::White(), true);
    return card;
}

} // namespace Korvel::UiParts
