/*
 * Assembles the marble catalogue from small constant lists of colours, special marbles, countries
 * and faces. The first call to marbles() walks those lists in key order and appends one MarbleDef
 * per entry; later calls return the same finished vector. Keys, template ids and picture numbers
 * come from counters during that walk, so an entry's position in its list decides its identity.
 * Button ids come from lists for the colours and specials and are counted for the countries and
 * faces. Two helpers serve the walk: one spells a country's flag as emoji text, the other looks a
 * name up among those owned from the start.
 */
#include "tools/content/catalogue.h"

#include <algorithm>

#include "engine/text/font.h"

namespace game::content {

namespace {

// A plain colour marble's row. cosmetics.cpp has its own struct of this name with different
// fields; both sit in unnamed namespaces, so the two definitions stay separate.
struct Colour {
  // Becomes the marble's display name, and is also what kOwnedColours is matched against, so
  // renaming a colour here means renaming it there too.
  const char* name;
  // Copied unchanged into MarbleDef::colour, so it has to keep the "#rrggbb" form that field
  // promises.
  const char* hex;
};

// The first group: listed from the start.
const Colour kFirstColours[] = {
    {"Red", "#ef233c"},   {"Orange", "#ff8c1a"}, {"Yellow", "#ffd60a"}, {"Lime", "#a3e635"},
    {"Green", "#22c55e"}, {"Teal", "#14b8a6"},   {"Cyan", "#22d3ee"},   {"Blue", "#2563eb"},
    {"Navy", "#1e3a8a"},  {"Purple", "#a21caf"}, {"Pink", "#f472b6"},   {"Brown", "#92400e"},
    {"White", "#f8fafc"}, {"Black", "#1f2430"},
};
// Runs parallel to kFirstColours: the build loop takes its length from the colour list and reads
// this one at the same index, so the two must stay equally long. Index 0 pairs Red with button 28,
// index 13 pairs Black with 124.
const int kFirstIds[] = {28, 35, 43, 50, 58, 65, 72, 80, 87, 94, 102, 109, 117, 124};

// The second group: 38 more colours with the three rainbow marbles and the chrome marble,
// whose ids the colour cycling knows.
const Colour kMoreColours[] = {
    {"Crimson", "#b91c1c"},    {"Scarlet", "#ff2400"},   {"Coral", "#ff7f50"},
    {"Salmon", "#fa8072"},     {"Tangerine", "#f28500"}, {"Amber", "#ffbf00"},
    {"Gold", "#e6b422"},       {"Lemon", "#fff44f"},     {"Olive", "#808000"},
    {"Chartreuse", "#9ae600"}, {"Emerald", "#10b981"},   {"Jade", "#00a86b"},
    {"Forest", "#166534"},     {"Mint", "#5eead4"},      {"Aqua", "#00e5ee"},
    {"Turquoise", "#30d5c8"},  {"Sky", "#38bdf8"},       {"Azure", "#007fff"},
    {"Cobalt", "#0047ab"},     {"Sapphire", "#0f52ba"},  {"Indigo", "#6366f1"},
    {"Violet", "#8b5cf6"},     {"Lavender", "#b9a7f5"},  {"Plum", "#8e4585"},
    {"Magenta", "#e879f9"},    {"Fuchsia", "#d946ef"},   {"Rose", "#fb7185"},
    {"Maroon", "#7f1d1d"},     {"Burgundy", "#800020"},  {"Peach", "#ffb38a"},
    {"Sand", "#e9c46a"},       {"Beige", "#e8d8b0"},     {"Chocolate", "#5c3317"},
    {"Khaki", "#c3b091"},      {"Silver", "#a8b3c4"},    {"Grey", "#64748b"},
    {"Charcoal", "#36454f"},   {"Ivory", "#fffbeb"},
};
// Button ids of the second group in key order; 0 marks where a special stands.
const int kMoreIds[] = {612, 619, 626, 632, 639, 646, 653, 659, 0,   0,   0,   673, 680, 686,
                        693, 700, 707, 714, 720, 727, 734, 741, 747, 754, 761, 768, 774, 781,
                        788, 795, 802, 808, 815, 822, 829, 0,   842, 849, 856, 862, 869, 876};
// A marble whose ids are both fixed by hand. Its template id is not drawn from the running
// counter, because the cycling picks out these marbles by that id.
struct Special {
  MarbleKind kind;
  const char* name;
  // Both must stay clear of the generated numbers: the buttons avoid 1060, 1095 to 1310 and the
  // faces' range of 1643 to 1794, and the templates lie below kFirstTemplate.
  int button_id, template_id;
  const char* tint;  // the sprite's starting tint: the cycling turns its hue or brightness
};
// Order matters: the rows fill the zeros of kMoreIds from left to right. The first three zeros are
// at indexes 8 to 10, giving Rainbow, Prism and Aurora keys 89 to 91; the last is at index 35,
// giving Chrome key 116. There must be as many rows as zeros.
const Special kSpecials[] = {
    {MarbleKind::Rainbow, "Rainbow", 663, 666, "#ff3b3b"},
    {MarbleKind::Rainbow, "Prism", 1798, 1857, "#3bff6a"},
    {MarbleKind::Rainbow, "Aurora", 1800, 1858, "#3b7bff"},
    {MarbleKind::Chrome, "Chrome", 839, 832, "#ffffff"},
};
// Colours of the second group owned from the start (waiting on the add screen).
const char* kOwnedColours[] = {"Sky", "Mint", "Gold", "Violet", "Coral", "Silver"};

// A flag marble's row; its button id, key and picture number are not stored but follow from its
// place in kCountries.
struct Country {
  const char* name;
  const char* code;  // ISO letters, or a subdivision tag in lower case ("gbsct")
};
// A row inserted in the middle shifts the key, button, template and picture number of the
// countries after it, and the templates of the faces too. The 217 rows use keys 137 to 353, which
// leaves room for five more before the faces begin at 359.
const Country kCountries[] = {
    {"Afghanistan", "AF"},
    {"Albania", "AL"},
    {"Algeria", "DZ"},
    {"Andorra", "AD"},
    {"Angola", "AO"},
    {"Anguilla", "AI"},
    {"Antigua and Barbuda", "AG"},
    {"Argentina", "AR"},
    {"Armenia", "AM"},
    {"Aruba", "AW"},
    {"Australia", "AU"},
    {"Austria", "AT"},
    {"Azerbaijan", "AZ"},
    {"Bahamas", "BS"},
    {"Bahrain", "BH"},
    {"Bangladesh", "BD"},
    {"Barbados", "BB"},
    {"Belarus", "BY"},
    {"Belgium", "BE"},
    {"Belize", "BZ"},
    {"Benin", "BJ"},
    {"Bermuda", "BM"},
    {"Bhutan", "BT"},
    {"Bolivia", "BO"},
    {"Bosnia and Herzegovina", "BA"},
    {"Botswana", "BW"},
    {"Brazil", "BR"},
    {"Brunei", "BN"},
    {"Bulgaria", "BG"},
    {"Burkina Faso", "BF"},
    {"Burundi", "BI"},
    {"Cambodia", "KH"},
    {"Cameroon", "CM"},
    {"Canada", "CA"},
    {"Cape Verde", "CV"},
    {"Cayman Islands", "KY"},
    {"Central African Republic", "CF"},
    {"Chad", "TD"},
    {"Chile", "CL"},
    {"China", "CN"},
    {"Colombia", "CO"},
    {"Comoros", "KM"},
    {"Congo", "CG"},
    {"Costa Rica", "CR"},
    {"Croatia", "HR"},
    {"Cuba", "CU"},
    {"Curacao", "CW"},
    {"Cyprus", "CY"},
    {"Czechia", "CZ"},
    {"Denmark", "DK"},
    {"Djibouti", "DJ"},
    {"Dominica", "DM"},
    {"Dominican Republic", "DO"},
    {"DR Congo", "CD"},
    {"Ecuador", "EC"},
    {"Egypt", "EG"},
    {"El Salvador", "SV"},
    {"England", "gbeng"},
    {"Equatorial Guinea", "GQ"},
    {"Eritrea", "ER"},
    {"Estonia", "EE"},
    {"Eswatini", "SZ"},
    {"Ethiopia", "ET"},
    {"Faroe Islands", "FO"},
    {"Fiji", "FJ"},
    {"Finland", "FI"},
    {"France", "FR"},
    {"French Polynesia", "PF"},
    {"Gabon", "GA"},
    {"Gambia", "GM"},
    {"Georgia", "GE"},
    {"Germany", "DE"},
    {"Ghana", "GH"},
    {"Gibraltar", "GI"},
    {"Greece", "GR"},
    {"Greenland", "GL"},
    {"Grenada", "GD"},
    {"Guam", "GU"},
    {"Guatemala", "GT"},
    {"Guernsey", "GG"},
    {"Guinea", "GN"},
    {"Guinea-Bissau", "GW"},
    {"Guyana", "GY"},
    {"Haiti", "HT"},
    {"Honduras", "HN"},
    {"Hong Kong", "HK"},
    {"Hungary", "HU"},
    {"Iceland", "IS"},
    {"India", "IN"},
    {"Indonesia", "ID"},
    {"Iran", "IR"},
    {"Iraq", "IQ"},
    {"Ireland", "IE"},
    {"Isle of Man", "IM"},
    {"Israel", "IL"},
    {"Italy", "IT"},
    {"Ivory Coast", "CI"},
    {"Jamaica", "JM"},
    {"Japan", "JP"},
    {"Jersey", "JE"},
    {"Jordan", "JO"},
    {"Kazakhstan", "KZ"},
    {"Kenya", "KE"},
    {"Kiribati", "KI"},
    {"Kosovo", "XK"},
    {"Kuwait", "KW"},
    {"Kyrgyzstan", "KG"},
    {"Laos", "LA"},
    {"Latvia", "LV"},
    {"Lebanon", "LB"},
    {"Lesotho", "LS"},
    {"Liberia", "LR"},
    {"Libya", "LY"},
    {"Liechtenstein", "LI"},
    {"Lithuania", "LT"},
    {"Luxembourg", "LU"},
    {"Macau", "MO"},
    {"Madagascar", "MG"},
    {"Malawi", "MW"},
    {"Malaysia", "MY"},
    {"Maldives", "MV"},
    {"Mali", "ML"},
    {"Malta", "MT"},
    {"Marshall Islands", "MH"},
    {"Mauritania", "MR"},
    {"Mauritius", "MU"},
    {"Mexico", "MX"},
    {"Micronesia", "FM"},
    {"Moldova", "MD"},
    {"Monaco", "MC"},
    {"Mongolia", "MN"},
    {"Montenegro", "ME"},
    {"Morocco", "MA"},
    {"Mozambique", "MZ"},
    {"Myanmar", "MM"},
    {"Namibia", "NA"},
    {"Nauru", "NR"},
    {"Nepal", "NP"},
    {"Netherlands", "NL"},
    {"New Caledonia", "NC"},
    {"New Zealand", "NZ"},
    {"Nicaragua", "NI"},
    {"Niger", "NE"},
    {"Nigeria", "NG"},
    {"North Korea", "KP"},
    {"North Macedonia", "MK"},
    {"Norway", "NO"},
    {"Oman", "OM"},
    {"Pakistan", "PK"},
    {"Palau", "PW"},
    {"Palestine", "PS"},
    {"Panama", "PA"},
    {"Papua New Guinea", "PG"},
    {"Paraguay", "PY"},
    {"Peru", "PE"},
    {"Philippines", "PH"},
    {"Poland", "PL"},
    {"Portugal", "PT"},
    {"Puerto Rico", "PR"},
    {"Qatar", "QA"},
    {"Romania", "RO"},
    {"Russia", "RU"},
    {"Rwanda", "RW"},
    {"Saint Kitts and Nevis", "KN"},
    {"Saint Lucia", "LC"},
    {"Saint Vincent", "VC"},
    {"Samoa", "WS"},
    {"San Marino", "SM"},
    {"Sao Tome and Principe", "ST"},
    {"Saudi Arabia", "SA"},
    {"Scotland", "gbsct"},
    {"Senegal", "SN"},
    {"Serbia", "RS"},
    {"Seychelles", "SC"},
    {"Sierra Leone", "SL"},
    {"Singapore", "SG"},
    {"Slovakia", "SK"},
    {"Slovenia", "SI"},
    {"Solomon Islands", "SB"},
    {"Somalia", "SO"},
    {"South Africa", "ZA"},
    {"South Korea", "KR"},
    {"South Sudan", "SS"},
    {"Spain", "ES"},
    {"Sri Lanka", "LK"},
    {"Sudan", "SD"},
    {"Suriname", "SR"},
    {"Sweden", "SE"},
    {"Switzerland", "CH"},
    {"Syria", "SY"},
    {"Taiwan", "TW"},
    {"Tajikistan", "TJ"},
    {"Tanzania", "TZ"},
    {"Thailand", "TH"},
    {"Timor-Leste", "TL"},
    {"Togo", "TG"},
    {"Tonga", "TO"},
    {"Trinidad and Tobago", "TT"},
    {"Tunisia", "TN"},
    {"Turkey", "TR"},
    {"Turkmenistan", "TM"},
    {"Tuvalu", "TV"},
    {"Uganda", "UG"},
    {"Ukraine", "UA"},
    {"United Arab Emirates", "AE"},
    {"United Kingdom", "GB"},
    {"United States", "US"},
    {"Uruguay", "UY"},
    {"Uzbekistan", "UZ"},
    {"Vanuatu", "VU"},
    {"Vatican City", "VA"},
    {"Venezuela", "VE"},
    {"Vietnam", "VN"},
    {"Wales", "gbwls"},
    {"Yemen", "YE"},
    {"Zambia", "ZM"},
    {"Zimbabwe", "ZW"},
};
// Spelled exactly as in kCountries, since the lookup compares whole names with case. A name that
// matches no row has no effect, and the country meant by it stays for sale.
const char* kOwnedCountries[] = {"Brazil", "Canada", "France", "Germany", "Italy", "Japan"};

// An emoji marble's row; as with countries, its place in kFaces settles its ids and picture
// number.
struct Face {
  // A single code point, encoded to UTF-8 on its own, so an emoji that needs a sequence of several
  // code points does not fit here. The values exceed 16 bits.
  uint32_t codepoint;
  const char* name;
};
// The order counts twice: the first kOwnedFaces rows are owned from the start, and button ids run
// downwards along the list while keys run upwards. The 146 rows use keys 359 to 504.
const Face kFaces[] = {
    {0x1F600, "Grinning"},      {0x1F603, "Big Grin"},     {0x1F604, "Happy"},
    {0x1F601, "Beaming"},       {0x1F606, "Laughing"},     {0x1F605, "Sweaty Smile"},
    {0x1F923, "Rolling"},       {0x1F602, "Joyful"},       {0x1F642, "Smiling"},
    {0x1F643, "Upside-Down"},   {0x1FAE0, "Melting"},      {0x1F609, "Winking"},
    {0x1F60A, "Blushing"},      {0x1F607, "Angel"},        {0x1F970, "Adoring"},
    {0x1F60D, "Heart Eyes"},    {0x1F929, "Starstruck"},   {0x1F618, "Blowing Kiss"},
    {0x1F617, "Kissing"},       {0x1F61A, "Shy Kiss"},     {0x1F619, "Whistling"},
    {0x1F972, "Teary Smile"},   {0x1F60B, "Yummy"},        {0x1F61B, "Tongue Out"},
    {0x1F61C, "Cheeky"},        {0x1F92A, "Zany"},         {0x1F61D, "Silly"},
    {0x1F911, "Money Face"},    {0x1F917, "Hugging"},      {0x1F92D, "Giggling"},
    {0x1FAE2, "Gasping"},       {0x1FAE3, "Peeking"},      {0x1F92B, "Shushing"},
    {0x1F914, "Thinking"},      {0x1FAE1, "Saluting"},     {0x1F910, "Zipped"},
    {0x1F928, "Doubtful"},      {0x1F610, "Neutral"},      {0x1F611, "Blank"},
    {0x1F636, "Speechless"},    {0x1FAE5, "Dotted"},       {0x1F60F, "Smirking"},
    {0x1F612, "Unamused"},      {0x1F644, "Eye Roll"},     {0x1F62C, "Grimacing"},
    {0x1F925, "Fibber"},        {0x1FAE8, "Shaking"},      {0x1F60C, "Relieved"},
    {0x1F614, "Pensive"},       {0x1F62A, "Drowsy"},       {0x1F924, "Drooling"},
    {0x1F634, "Sleeping"},      {0x1F637, "Masked"},       {0x1F912, "Feverish"},
    {0x1F915, "Bandaged"},      {0x1F922, "Queasy"},       {0x1F92E, "Sick"},
    {0x1F927, "Sneezing"},      {0x1F975, "Overheated"},   {0x1F976, "Frozen"},
    {0x1F974, "Woozy"},         {0x1F635, "Dizzy"},        {0x1F92F, "Mind Blown"},
    {0x1F920, "Cowboy"},        {0x1F973, "Party"},        {0x1F978, "Disguised"},
    {0x1F60E, "Cool"},          {0x1F913, "Nerd"},         {0x1F9D0, "Monocle"},
    {0x1F615, "Confused"},      {0x1FAE4, "Unsure"},       {0x1F61F, "Worried"},
    {0x1F641, "Frowning"},      {0x1F62E, "Surprised"},    {0x1F62F, "Hushed"},
    {0x1F632, "Astonished"},    {0x1F633, "Flushed"},      {0x1F97A, "Pleading"},
    {0x1F979, "Moved"},         {0x1F626, "Open Frown"},   {0x1F627, "Anguished"},
    {0x1F628, "Fearful"},       {0x1F630, "Anxious"},      {0x1F625, "Sad"},
    {0x1F622, "Crying"},        {0x1F62D, "Sobbing"},      {0x1F631, "Screaming"},
    {0x1F616, "Confounded"},    {0x1F623, "Persevering"},  {0x1F61E, "Disappointed"},
    {0x1F613, "Downcast"},      {0x1F629, "Weary"},        {0x1F62B, "Tired"},
    {0x1F971, "Yawning"},       {0x1F624, "Huffing"},      {0x1F621, "Enraged"},
    {0x1F620, "Angry"},         {0x1F92C, "Cursing"},      {0x1F608, "Devilish"},
    {0x1F47F, "Imp"},           {0x1F480, "Skull"},        {0x1F4A9, "Poo"},
    {0x1F921, "Clown"},         {0x1F479, "Ogre"},         {0x1F47A, "Goblin"},
    {0x1F47B, "Ghost"},         {0x1F47D, "Alien"},        {0x1F47E, "Monster"},
    {0x1F916, "Robot"},         {0x1F63A, "Grinning Cat"}, {0x1F638, "Happy Cat"},
    {0x1F639, "Joyful Cat"},    {0x1F63B, "Smitten Cat"},  {0x1F63C, "Smirking Cat"},
    {0x1F63D, "Kissing Cat"},   {0x1F640, "Weary Cat"},    {0x1F63F, "Crying Cat"},
    {0x1F63E, "Pouting Cat"},   {0x1F648, "See-No-Evil"},  {0x1F649, "Hear-No-Evil"},
    {0x1F64A, "Speak-No-Evil"}, {0x1F31D, "Full Moon"},    {0x1F31A, "New Moon"},
    {0x1F31E, "Sunny"},         {0x1F436, "Puppy"},        {0x1F431, "Kitty"},
    {0x1F42D, "Mouse"},         {0x1F439, "Hamster"},      {0x1F430, "Bunny"},
    {0x1F98A, "Fox"},           {0x1F43B, "Bear"},         {0x1F43C, "Panda"},
    {0x1F428, "Koala"},         {0x1F42F, "Tiger"},        {0x1F981, "Lion"},
    {0x1F42E, "Cow"},           {0x1F437, "Pig"},          {0x1F438, "Frog"},
    {0x1F435, "Monkey"},        {0x1F414, "Chicken"},      {0x1F427, "Penguin"},
    {0x1F43A, "Wolf"},          {0x1F417, "Boar"},         {0x1F434, "Horse"},
    {0x1F984, "Unicorn"},       {0x1F432, "Dragon"},
};
// Counts rows from the top of kFaces, at present Grinning to Sweaty Smile, so moving a row across
// this boundary changes what a new player owns.
constexpr int kOwnedFaces = 6;  // the first ones

// The flag emoji: two regional indicators, or a black flag with tag letters for a
// subdivision.
std::string flag_text(const char* code) {
  std::string out;
  // Only the first character picks the form, so a code must be upper case throughout or lower case
  // throughout. The table's "BR" goes this way, "gbsct" the other.
  if (code[0] >= 'A' && code[0] <= 'Z') {
    // Regional indicators run from A at U+1F1E6 in alphabet order. For "BR", B adds 1 and R adds
    // 17, giving U+1F1E7 and U+1F1F7, which a font with flags draws as one picture.
    for (const char* c = code; *c; ++c) out += engine::utf8_encode(0x1F1E6 + uint32_t(*c - 'A'));
    return out;
  }
  // The black flag is the base character that the tag letters attach to, so it has to come first.
  out = engine::utf8_encode(0x1F3F4);
  // Tag characters mirror ASCII at an offset of 0xE0000: the "g" of "gbsct" is 0x67 and becomes
  // U+E0067.
  for (const char* c = code; *c; ++c) out += engine::utf8_encode(0xE0000 + uint32_t(*c));
  // The cancel tag closes the sequence; without it the tag letters do not form a complete
  // subdivision flag.
  return out + engine::utf8_encode(0xE007F);
}

// The length is deduced from the array itself, so an owned list can grow without a count to
// update, but a plain pointer will not be accepted.
template <class T, size_t N>
bool listed_in(const T (&list)[N], const std::string& name) {
  // With a std::string on one side, the comparison is of characters and not of addresses, so equal
  // names match even when they are separate literals.
  return std::find_if(std::begin(list), std::end(list), [&](const char* n) { return name == n; }) !=
         std::end(list);
}

// Templates of the marbles without a fixed id, one after another from here: far above the
// menu map's objects (which stay below 2000) and below its generated ids (from 3000).
constexpr int kFirstTemplate = 2000;

}  // namespace

std::string key_name(const MarbleDef& m) { return "KEY" + std::to_string(m.key); }

// The table is a function-local static: built on first use, with the language guarding that step
// against concurrent callers, and constant afterwards. References to it and its entries stay valid
// until the program shuts down.
const std::vector<MarbleDef>& marbles() {
  static const std::vector<MarbleDef> table = [] {
    std::vector<MarbleDef> out;
    // One counter runs through the colours, countries and faces, skipping the specials. The 415
    // marbles that draw from it get 2000 to 2414: colours up to 2051, countries up to 2268, then
    // the faces.
    int next_template = kFirstTemplate;
    auto colour = [&](int key, int id, const Colour& c, Owned owned) {
      // Read before the push, so it is the new marble's index in the whole table. Specials count
      // as well, which leaves gaps in the picture numbers: Lemon is color_21, the three rainbow
      // marbles take 22 to 24, and Olive is color_25.
      int n = int(out.size());
      out.push_back({key, id, next_template++, "Colors", c.name, kColourPrice, MarbleKind::Color,
                     owned, c.hex, "", "textures/marbles/color_" + std::to_string(n) + ".png"});
    };
    // The first group ends at key 36, and the second starts afresh at 81, so keys rise through the
    // table but are not continuous.
    int key = 23;
    for (size_t i = 0; i < std::size(kFirstColours); ++i)
      colour(key++, kFirstIds[i], kFirstColours[i], Owned::Listed);
    key = 81;
    // Separate read positions in kMoreColours and kSpecials. Each moves only when its own list
    // supplies a marble, so the non-zero ids must number exactly the 38 colours and the zeros the
    // 4 specials.
    size_t c = 0, s = 0;
    for (int id : kMoreIds) {
      // The key advances on both paths, so a special takes up a key between its neighbours: Lemon
      // has 88, the rainbow marbles 89 to 91 and Olive 92.
      if (id) {
        const Colour& col = kMoreColours[c++];
        colour(key++, id, col, listed_in(kOwnedColours, col.name) ? Owned::Hidden : Owned::ForSale);
        continue;
      }
      const Special& sp = kSpecials[s++];
      // The values follow the field order of MarbleDef. The tint goes into the colour field and
      // the glyph stays empty; the three rainbow marbles share one picture and differ on screen by
      // tint.
      out.push_back({key++, sp.button_id, sp.template_id, "Colors", sp.name, kSpecialPrice, sp.kind,
                     Owned::ForSale, sp.tint, "",
                     sp.kind == MarbleKind::Rainbow ? "textures/marbles/rainbow.png"
                                                    : "textures/marbles/chrome.png"});
    }
    // Countries: object 1060, then 1095 to 1310.
    key = 137;
    // Here n numbers the flag pictures from 0, apart from the table index used for colours.
    int id = 1060, n = 0;
    for (const Country& ct : kCountries) {
      // The empty colour means it is taken from the picture, and the flag text goes into the
      // glyph. Braced values are evaluated left to right, and each counter appears once, so the
      // increments inside are well defined.
      out.push_back({key++, id, next_template++, "Countries", ct.name, kFlagPrice,
                     MarbleKind::Country,
                     listed_in(kOwnedCountries, ct.name) ? Owned::Hidden : Owned::ForSale, "",
                     flag_text(ct.code), "textures/marbles/flag_" + std::to_string(n++) + ".png"});
      // Only the first country, Afghanistan, has 1060. Albania jumps to 1095 and from there the
      // ids rise by one, ending with Zimbabwe at 1310.
      id = id == 1060 ? 1095 : id + 1;
    }
    // Faces: objects 1794 down to 1643, around the race layer's 1759 and its neighbours.
    key = 359;
    id = 1794;
    n = 0;
    for (const Face& f : kFaces) {
      // Ownership and picture number both use n before it is raised below, so Grinning is face 0
      // with emoji_0.png, and face 5 is the last one owned.
      out.push_back({key++, id, next_template++, "Emojis", f.name, kFacePrice, MarbleKind::Emoji,
                     n < kOwnedFaces ? Owned::Hidden : Owned::ForSale, "",
                     engine::utf8_encode(f.codepoint),
                     "textures/marbles/emoji_" + std::to_string(n) + ".png"});
      ++n;
      // Steps down at least once, then goes on while the id falls in the reserved block. Giggling,
      // the thirtieth face, has 1765; the next step passes over 1764 to 1759 and gives Gasping
      // 1758. The last face, Dragon, ends at 1643.
      do --id;
      while (id >= 1759 && id <= 1764);
    }
    return out;
  }();
  return table;
}

}  // namespace game::content
