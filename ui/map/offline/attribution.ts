/** One bundled data set and the credit its licence asks for. */
export interface OfflineAttribution {
  /** What it provides in the offline map. */
  use: string;
  source: string;
  licence: string;
  /** The credit line to show. */
  text: string;
  url: string;
  licenceUrl?: string;
}

export const OFFLINE_ATTRIBUTION: readonly OfflineAttribution[] = [
  {
    use: 'Land, countries, borders, lakes and rivers',
    source: 'Natural Earth',
    licence: 'Public domain',
    text: 'Made with Natural Earth. Free vector and raster map data @ naturalearthdata.com.',
    url: 'https://www.naturalearthdata.com/',
  },
  {
    use: 'Place names, positions, regions and populations',
    source: 'GeoNames',
    licence: 'CC BY 4.0',
    text: 'Place data © GeoNames (geonames.org), licensed under CC BY 4.0; selected and reformatted for Terravo.',
    url: 'https://www.geonames.org/',
    licenceUrl: 'https://creativecommons.org/licenses/by/4.0/',
  },
  {
    use: 'Country names in the interface languages',
    source: 'Unicode CLDR',
    licence: 'Unicode License v3',
    text: 'Country names from the Unicode Common Locale Data Repository, © Unicode, Inc.',
    url: 'https://cldr.unicode.org/',
    licenceUrl: 'https://www.unicode.org/license.txt',
  },
];

/** One short line for the map's corner while the offline map shows. */
export const OFFLINE_ATTRIBUTION_SHORT = 'Natural Earth · GeoNames (CC BY 4.0)';
