// fill_card.hpp: the willow-leaf pen's fill card beside the toolbar, which switches the pen's
// filled fans on and off.
//
// Choosing the willow-leaf pen in the options strip raises the card, choosing another tip lowers
// it; drawToolbar calls drawFillCard last. Its tweens are part of app.optionsStrip.
#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>

// The willow-leaf pen was chosen: the card goes where it will stand once the toolbar has moved
// B / 4 to the right, and rises beside it.
void raiseFillCard();
// Another tip was chosen: the card goes down below the screen.
void lowerFillCard();
// A click on the fill card: fill on or off, and the card bounces.
void toggleLeafFill();
// Where the fill card stands this frame: beside the toolbar, or held by its tween for the 20
// frames after the willow-leaf pen was chosen.
sf::Vector2i fillCardPosition();
// The fill card's tweens; whether the card shows (willow-leaf pen, or still going down).
bool advanceFillCard();

void drawFillCard(sf::RenderTarget& target);
