// Placeholder until the first picture source lands.
