// Code page 437 as Unicode, one character per code (from the game's own table); 0 and 255
// show as spaces.
import { cp437Glyphs } from "./tables.js";

export { cp437Glyphs };

// The code page 437 code of a typed character above ASCII, if it has one.
export const cp437Codes = new Map(cp437Glyphs.slice(128, 255).map((glyph, i) => [glyph, 128 + i]));
cp437Codes.set("\u00a0", 255);
