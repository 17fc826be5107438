#pragma once

namespace zemrak {

struct Game;

// Sets every start-up value of the state in its fixed order, the objects' first spawn included.
void setStartValues(Game& game);

}  // namespace zemrak
