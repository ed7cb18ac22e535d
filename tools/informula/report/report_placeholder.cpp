// Placeholder until the first report source lands.
