// The small node makers every interface builder uses: rectangles, images, texts, rounded
// buttons with an icon or label, show/hide effects, the dark backdrop and the white card.
#pragma once

#include "engine/Math.h"
#include "engine/TweenEase.h"
#include "ui/EffectUI.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korvel
{

namespace Engine
{
class Button;
class Image;
class Node;
class Text;
} // namespace Engine

namespace UiParts
{

// A child with a rectangle anchored at `anchor` (0..1 of the parent), of `size`, at `pos`.
Engine::Node* Rect(Engine::Node& parent, const std::string& name, Engine::Vector2 anchor,
                   Engine::Vector2 size, Engine::Vector2 pos = {});
// A child stretched over its parent.
Engine::Node* Stretch(Engine::Node& parent, const std::string& name);
Engine::Image* AddImage(Engine::Node& n, const std::string& sprite, Engine::Color color, bool sliced = false);
// A text that is not words (numbers, times, product ids): shown as it is.
Engine::Text* AddText(Engine::Node& n, const std::string& text, float size, Engine::Color color,
                      bool shadow = false);
// A text of words: registered with the localisation layer as one term.
Engine::Text* AddTerm(Engine::Node& n, const std::string& term, float size, Engine::Color color,
                      bool shadow = false);
// A rounded button with an icon or a label on it.
Engine::Button* MakeButton(Engine::Node& parent, const std::string& name, Engine::Vector2 anchor,
                           Engine::Vector2 size, Engine::Vector2 pos, Engine::Color color,
                           const std::string& icon, const std::string& label = "", float labelSize = 64.0f);
// Shows a button's label as a term with numbers for its placeholders ("Get x{0}", {5}).
void LabelNumbers(Engine::Button& button, const std::string& term, std::vector<int64_t> numbers);
EffectUI* AddEffect(Engine::Node& n, EffectUI::ActionType action, EffectUI::EffectType effect, float time,
                    Engine::Ease ease);
// A dark veil over everything below it, which also takes every press.
void Backdrop(Engine::Node& screen, float alpha);
// A white card with a coloured header, on a node that keeps it whole in a short window (above
// the banner, scaled down as needed).
Engine::Node* Card(Engine::Node& screen, Engine::Vector2 size, Engine::Vector2 pos, Engine::Color header,
                   const std::string& title);

} // namespace UiParts

} // namespace Korvel
