// Keeps the game library non-empty while its folders fill up.
namespace game {
int game_library_anchor = 0;
}
