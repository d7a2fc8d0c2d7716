// The whole game in a real pseudo-terminal.
