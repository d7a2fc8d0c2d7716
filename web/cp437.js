// Code page 437 as Unicode, one character per code; 0 and 255 show as spaces.
export const cp437Glyphs = Array.from(
  " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼" +
  ' !"#$%&\'()*+,-./0123456789:;<=>?' +
  "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_" +
  "`abcdefghijklmnopqrstuvwxyz{|}~⌂" +
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ" +
  "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" +
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" +
  "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ");

// The code page 437 code of a typed character above ASCII, if it has one.
export const cp437Codes = new Map(cp437Glyphs.slice(128, 255).map((glyph, i) => [glyph, 128 + i]));
cp437Codes.set("\u00a0", 255);
